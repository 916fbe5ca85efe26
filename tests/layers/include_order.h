#pragma once
// The folders' order, lowest first, and a scan of a source tree for any file that includes
// (or asks with __has_include about) a file of a folder above its own. The art and the sound
// are libraries over the engine alone.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace layers {

inline const std::vector<std::string>& Order() {
  static const std::vector<std::string> order = {"engine", "state", "ads",     "playfield", "flow",
                                                 "modes",  "menus", "content", "app"};
  return order;
}

// The folder a path belongs to, as the rules see it: "content/art" and "content/sound"
// stand apart from the rest of content; "" for a path in no ordered folder.
inline std::string FolderOf(const std::string& path) {
  for (const char* own : {"content/art/", "content/sound/"})
    if (path.rfind(own, 0) == 0) return std::string(own, std::string(own).size() - 1);
  const std::string top = path.substr(0, path.find('/'));
  const auto& order = Order();
  return std::find(order.begin(), order.end(), top) != order.end() ? top : "";
}

// Whether a file in folder `from` may include a file in folder `to`.
inline bool MayInclude(const std::string& from, const std::string& to) {
  if (from == to || to.empty()) return true;
  if (from == "content/art" || from == "content/sound") return to == "engine";
  const auto& order = Order();
  auto rank = [&](const std::string& f) {
    const std::string top = f.substr(0, f.find('/'));
    return std::find(order.begin(), order.end(), top) - order.begin();
  };
  // The rest of content may use its art and sound; they are content too.
  return rank(to) <= rank(from);
}

// One line per upward include: "state/Game.cpp:5: includes playfield/Level.h".
inline std::vector<std::string> UpwardIncludes(const std::filesystem::path& root) {
  std::vector<std::string> found;
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)"|__has_include\s*\(\s*"([^"]+)"\s*\))re");
  std::vector<std::filesystem::path> files;
  for (const std::string& folder : Order()) {
    const auto dir = root / folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string rel = std::filesystem::relative(file, root).generic_string();
    const std::string from = FolderOf(rel);
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      for (std::sregex_iterator it(line.begin(), line.end(), include), end; it != end; ++it) {
        const std::string target = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        if (!MayInclude(from, FolderOf(target))) found.push_back(rel + ":" + std::to_string(n) + ": includes " + target);
      }
    }
  }
  return found;
}

}  // namespace layers

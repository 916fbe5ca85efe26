#include "engine/app/Share.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/app/Application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

namespace fs = std::filesystem;

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? home : "";
}

// XDG_PICTURES_DIR as user-dirs.dirs writes it: "$HOME/Pictures" or an absolute path, in
// double quotes. Anything else (another variable, a relative path) is not taken: the file
// is the user's, but what it names must stay a plain folder.
std::string PicturesFromUserDirs() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string base = config && config[0] == '/' ? config : Home().empty() ? "" : Home() + "/.config";
  if (base.empty()) return "";
  constexpr std::size_t kMostBytes = 64 << 10;
  const auto bytes = Application::ReadAllBytes(base + "/user-dirs.dirs", kMostBytes);
  if (!bytes) return "";
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  std::string found;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    if (line.substr(0, kKey.size()) != kKey || line.size() < kKey.size() + 1 || line.back() != '"') continue;
    std::string_view value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    if (value.find('"') != std::string_view::npos || value.find('\0') != std::string_view::npos) continue;
    if (value.substr(0, 5) == "$HOME" && (value.size() == 5 || value[5] == '/')) {
      if (Home().empty()) continue;
      found = Home() + std::string(value.substr(5));
    } else if (!value.empty() && value.front() == '/') {
      found = std::string(value);
    }  // the last line that names it wins, as for the other readers of the file
  }
  return found;
}

bool MadeDirectory(const std::string& dir) {
  if (dir.empty()) return false;
  std::error_code ec;
  fs::create_directories(dir, ec);
  return fs::is_directory(dir, ec);
}

}  // namespace

std::string Share::PicturesDirectory() {
  if (std::string dir = PicturesFromUserDirs(); MadeDirectory(dir)) return dir;
  if (const std::string home = Home(); !home.empty() && MadeDirectory(home + "/Pictures")) return home + "/Pictures";
  return Application::persistentDataPath();
}

#ifdef __EMSCRIPTEN__

bool Share::savesToFolder() { return false; }

// The page (web/pre.js) puts up its share card: a download link per file and, where the
// browser can share files, a button for the share sheet.
Share::Result Share::Offer(const std::vector<SharedFile>& files, const std::string& title) {
  Result result;
  if (files.empty()) {
    result.error = "nothing to share";
    return result;
  }
  EM_ASM({ if (Module.hueboundShareBegin) Module.hueboundShareBegin(); });
  for (const SharedFile& f : files) {
    EM_ASM({
      if (Module.hueboundShareFile)
        Module.hueboundShareFile(UTF8ToString($0), UTF8ToString($1), HEAPU8.slice($2, $2 + $3));
    }, f.name.c_str(), f.mimeType.c_str(), f.bytes.data(), static_cast<int>(f.bytes.size()));
  }
  result.ok = EM_ASM_INT({ return Module.hueboundShareOffer ? (Module.hueboundShareOffer(UTF8ToString($0)), 1) : 0; },
                         title.c_str()) != 0;
  if (!result.ok) result.error = "this page cannot offer files";
  return result;
}

#else

namespace {
// "card.png" with suffix 2 is "card-2.png".
std::string WithSuffix(const std::string& name, int suffix) {
  if (suffix <= 1) return name;
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  return stem + "-" + std::to_string(suffix) + ext;
}

// Creates path afresh (never an existing name, nor through a link placed there) and writes
// the bytes; EEXIST in *errorNumber when the name is taken. A failed write leaves nothing.
bool WriteNew(const std::string& path, const std::vector<uint8_t>& bytes, int* errorNumber) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    *errorNumber = errno;
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *errorNumber = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(path.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    *errorNumber = errno;
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

bool Share::savesToFolder() { return true; }

Share::Result Share::Offer(const std::vector<SharedFile>& files, const std::string& title) {
  Result result;
  for (const SharedFile& f : files)
    if (!PlainName(f.name)) {
      result.error = "not a file name: " + f.name;
      return result;
    }
  if (files.empty()) {
    result.error = "nothing to share";
    return result;
  }
  const std::string dir = PicturesDirectory();
  // Each suffix in turn until every file of the set gets a name of its own; a file written
  // for a suffix that then meets a taken name goes again, so the set never mixes suffixes.
  constexpr int kMostSuffixes = 1000;
  for (int suffix = 1; suffix <= kMostSuffixes; ++suffix) {
    std::vector<std::string> written;
    int errorNumber = 0;
    bool taken = false;
    for (const SharedFile& f : files) {
      const std::string path = dir + "/" + WithSuffix(f.name, suffix);
      if (WriteNew(path, f.bytes, &errorNumber)) {
        written.push_back(path);
        continue;
      }
      taken = errorNumber == EEXIST;
      break;
    }
    if (written.size() == files.size()) {
      result.ok = true;
      result.paths = std::move(written);
      return result;
    }
    for (const std::string& p : written) ::unlink(p.c_str());
    if (!taken) {
      result.error = "cannot write into " + dir + ": " + std::strerror(errorNumber);
      return result;
    }
  }
  result.error = "every name is taken in " + dir;
  return result;
}

#endif

}  // namespace engine

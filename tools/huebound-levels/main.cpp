// huebound-levels: the level designer's tool over the shipped levels.
//   huebound-levels check [--seeds N] [--jobs N] [FILE...]
//                                     every problem of each file, one line each (with no
//                                     file: every shipped level); exit 1 when any is found.
//                                     Then plays each sound numbered level with the 300 ms
//                                     bot over N seeds (default 20, as the report; 0 plays
//                                     none): a decision faster than a person makes one is
//                                     a problem too
//   huebound-levels report [options]  each level's mode, walls, frames to win with
//                                     auto-play, the bot's win rates (as a person in each
//                                     colour mode too) and the shortest time it gives a
//                                     player to decide; --autoplay-only runs auto-play alone
//                                     and exits 1 unless it wins every seed
//   huebound-levels curve [options]   the person model's win rates level by level and page
//                                     by page, and where they leave the difficulty curve
//                                     the levels are shaped to; exit 1 when they do
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/LevelRuns.h"
#include "content/levels/LevelCheck.h"
#include "content/levels/LevelData.h"
#include "engine/app/Application.h"
#include "state/Game.h"

namespace {

int Usage(std::ostream& out, int code) {
  out << "usage: huebound-levels check [--seeds N] [--jobs N] [FILE...]\n"
         "       huebound-levels report [--levels A-B] [--seeds N] [--jobs N] [--autoplay-only]\n"
         "       huebound-levels curve [--seeds N] [--jobs N]\n";
  return code;
}

std::vector<std::string> ShippedLevelFiles() {
  std::vector<std::string> files;
  for (int level = 1; level <= Game::noOfLevels; ++level) {
    const std::string path = content::LevelPath(level + Game::startNoramlSceneNo);
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
      files.push_back(path);
    }
  }
  for (int scene = 5; scene <= 8; ++scene) files.push_back(content::LevelPath(scene));
  return files;
}

// The seeds of the decision runs, as many as the report's.
constexpr int kDecisionSeeds = 20;

// Where a level file is played from: the game reads a play scene's data from its asset
// directory, so a file given from elsewhere is copied into a scratch one under the name of
// its scene. Removes the scratch directory and restores the asset directory when done.
class PlayedFrom {
 public:
  PlayedFrom(const std::string& file, int buildIndex, const std::string& scratch) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::equivalent(file, content::LevelPath(buildIndex), ec)) return;
    if (const char* env = std::getenv("HUEBOUND_ASSETS")) previous_ = env;
    dir_ = scratch + "/assets";
    fs::create_directories(dir_ + "/levels");
    fs::copy_file(file, dir_ + "/levels/" + content::LevelFileName(buildIndex), fs::copy_options::overwrite_existing);
    setenv("HUEBOUND_ASSETS", dir_.c_str(), 1);
  }
  ~PlayedFrom() {
    if (dir_.empty()) return;
    if (previous_) setenv("HUEBOUND_ASSETS", previous_->c_str(), 1);
    else unsetenv("HUEBOUND_ASSETS");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  PlayedFrom(const PlayedFrom&) = delete;
  PlayedFrom& operator=(const PlayedFrom&) = delete;

 private:
  std::string dir_;
  std::optional<std::string> previous_;
};

// The problem of a numbered level whose shortest decision, as the report measures it, is
// under what a person needs; empty when it has none. A file of another name is played as
// level 1, whose rules it is held to.
std::string DecisionProblem(const std::string& file, int seeds, const std::string& scratch) {
  const content::LevelData data = content::LoadLevelData(file);
  if (data.isEndless) return "";
  const int first = Game::startNoramlSceneNo + 1, last = Game::startNoramlSceneNo + Game::noOfLevels;
  const int scene = data.buildIndex >= first && data.buildIndex <= last ? data.buildIndex : first;
  PlayedFrom from(file, scene, scratch);
  const float shortest = app::ShortestDecision(scene, seeds);
  if (!std::isfinite(shortest) || shortest >= app::kPersonDecisionSeconds) return "";
  std::ostringstream line;
  line << std::filesystem::path(file).filename().string() << ": shortest decision " << std::fixed
       << std::setprecision(2) << shortest << " s, under the " << app::kPersonDecisionSeconds
       << " s a person needs to choose a colour";
  return line.str();
}

int Check(const std::vector<std::string>& args) {
  int seeds = kDecisionSeeds, jobs = 0;
  std::vector<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--seeds" && hasValue && std::atoi(args[i + 1].c_str()) >= 0) seeds = std::atoi(args[++i].c_str());
    else if (args[i] == "--jobs" && hasValue && std::atoi(args[i + 1].c_str()) > 0) jobs = std::atoi(args[++i].c_str());
    else given.push_back(args[i]);
  }
  const std::vector<std::string> files = given.empty() ? ShippedLevelFiles() : given;
  size_t problems = 0;
  std::vector<std::string> sound;
  for (const std::string& file : files) {
    const std::vector<std::string> lines = content::CheckLevelFile(file);
    for (const std::string& line : lines) std::cout << engine::Debug::Printable(line) << "\n";
    problems += lines.size();
    if (lines.empty()) sound.push_back(file);
  }

  if (seeds > 0 && !sound.empty()) {
    char tmpl[] = "/tmp/huebound-check-XXXXXX";
    const char* scratch = mkdtemp(tmpl);
    if (!scratch) {
      std::cerr << "huebound-levels: check: cannot make a scratch directory\n";
      return 1;
    }
    engine::Debug::SetEcho(engine::Debug::Echo::None);
    std::string error;
    const std::vector<std::optional<std::string>> lines = app::InWorkers(
        static_cast<int>(sound.size()), jobs,
        [&](int k) { return DecisionProblem(sound[k], seeds, std::string(scratch) + "/" + std::to_string(k)); }, &error);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    if (!error.empty()) {
      std::cerr << "huebound-levels: check: " << error << "\n";
      return 1;
    }
    for (size_t k = 0; k < lines.size(); ++k) {
      if (!lines[k]) {
        std::cerr << "huebound-levels: check: " << engine::Debug::Printable(sound[k]) << ": the runs did not finish\n";
        return 1;
      }
      if (lines[k]->empty()) continue;
      std::cout << engine::Debug::Printable(*lines[k]) << "\n";
      ++problems;
    }
  }
  if (problems) std::cerr << "huebound-levels: " << problems << " problem(s) in " << files.size() << " file(s)\n";
  return problems ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(std::cerr, 2);
  const std::string command = argv[1];
  std::vector<std::string> rest(argv + 2, argv + argc);
  if (command == "check") return Check(rest);
  if (command == "report") return app::RunReport(rest, std::cout, std::cerr);
  if (command == "curve") return app::RunCurve(rest, std::cout, std::cerr);
  if (command == "--help" || command == "-h") return Usage(std::cout, 0);
  std::cerr << "huebound-levels: unknown command: " << engine::Debug::Printable(command) << "\n";
  return Usage(std::cerr, 2);
}

// huebound-levels: the level designer's tool over the shipped levels.
//   huebound-levels check [FILE...]   every problem of each file, one line each (with no
//                                     file: every shipped level); exit 1 when any is found
//   huebound-levels report [options]  each level's mode, walls, frames to win with
//                                     auto-play, the bot's win rates and the shortest time
//                                     it gives a player to decide; --autoplay-only runs auto-play alone
//                                     and exits 1 unless it wins every seed
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/LevelRuns.h"
#include "content/levels/LevelCheck.h"
#include "content/levels/LevelData.h"
#include "engine/app/Application.h"
#include "state/Game.h"

namespace {

int Usage(std::ostream& out, int code) {
  out << "usage: huebound-levels check [FILE...]\n"
         "       huebound-levels report [--levels A-B] [--seeds N] [--jobs N] [--autoplay-only]\n";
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

int Check(const std::vector<std::string>& given) {
  const std::vector<std::string> files = given.empty() ? ShippedLevelFiles() : given;
  size_t problems = 0;
  for (const std::string& file : files)
    for (const std::string& line : content::CheckLevelFile(file)) {
      std::cout << engine::Debug::Printable(line) << "\n";
      ++problems;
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
  if (command == "--help" || command == "-h") return Usage(std::cout, 0);
  std::cerr << "huebound-levels: unknown command: " << engine::Debug::Printable(command) << "\n";
  return Usage(std::cerr, 2);
}

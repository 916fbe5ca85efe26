#pragma once
// What the benches that time the whole game process share: the game to run, a display for
// its window, and the median of a set of runs.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/sdl/Xvfb.h"

namespace bench {

// HUEBOUND_EXE, or the game the benches were built beside; "" (said on stderr) when missing.
inline std::string FindGame() {
  namespace fs = std::filesystem;
  const char* exe = std::getenv("HUEBOUND_EXE");
  const std::string game =
      exe ? exe : (fs::canonical("/proc/self/exe").parent_path().parent_path() / "huebound").string();
  if (fs::exists(game)) return game;
  std::fprintf(stderr, "no game at %s (set HUEBOUND_EXE)\n", game.c_str());
  return "";
}

// The display the game's window opens on: $DISPLAY, or a virtual X server kept in `server`
// for the bench's life; false (said on stderr) when there is neither.
inline bool EnsureDisplay(std::unique_ptr<testing_support::Xvfb>& server) {
  if (std::getenv("DISPLAY")) return true;
  server = std::make_unique<testing_support::Xvfb>();
  if (!server->available()) {
    std::fprintf(stderr, "no DISPLAY and no Xvfb: cannot open a window\n");
    return false;
  }
  setenv("DISPLAY", server->display().c_str(), 1);
  return true;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace bench

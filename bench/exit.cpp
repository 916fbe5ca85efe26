// How long the game takes to go once its last frame is shown: whole process, from the moment
// it says the frame is on the screen (`--until-scene N`, after which it ends as it does when
// the window is closed) to its exit as its parent sees it (waitpid).
//  - cold, opening: a first start (the cache of prepared art and sound empty) ended at the
//    opening's first frame, while its loader paints the art and makes the sounds;
//  - cold, home: a first start ended at home's first frame (on two cores the loader has
//    then made everything: the opening stays up until it has);
//  - warm, home: a later start, everything read from the cache.
// The game runs on two cores. Goal: at most 20 ms either way. Min and median over the runs are printed, each side's
// runs interleaved. Run: build/bench/exit [runs] (starts its own Xvfb when there is no
// DISPLAY; HUEBOUND_EXE overrides the game's path, by default ../huebound beside this
// program's folder). The game keeps its cache in a directory of the bench's own.
#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SdlWindow.h"
#include "game_process.h"
#include "tests/sdl/Xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = engine::sdl::SdlPlatform::kDefaultWidth, kHeight = engine::sdl::SdlPlatform::kDefaultHeight;
constexpr double kGoalMs = 20;

std::string game, dataDir, cacheHome;
cpu_set_t gameCores;  // the cores the game runs on

// Seconds from the child's first line on stdout to its exit; -1 when it fails or says nothing.
double ExitSeconds(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // The game alone on its two cores: the bench reading its line takes none of their time,
    // nor waits for them to hear it.
    sched_setaffinity(0, sizeof gameCores, &gameCores);
    dup2(out[1], 1);
    const int null = open("/dev/null", O_WRONLY);  // a first start's notes
    if (null >= 0) dup2(null, 2);
    close(out[0]);
    execve(argv[0], argv.data(), environ);
    _exit(127);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return -1;
  }
  bool said = false;
  Clock::time_point shown;
  char c = 0;
  while (read(out[0], &c, 1) == 1)
    if (c == '\n') {
      shown = Clock::now();
      said = true;
      break;
    }
  while (read(out[0], &c, 1) == 1) {
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const double s = std::chrono::duration<double>(Clock::now() - shown).count();
  return said && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

double Run(int scene) {
  return ExitSeconds({game, "--data-dir", dataDir, "--windowed", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                      "--until-scene", std::to_string(scene)});
}

void Print(const char* label, const std::vector<double>& ms) {
  std::printf("%-14s exit min %6.1f ms median %6.1f ms   (goal <= %.0f ms)\n", label,
              *std::min_element(ms.begin(), ms.end()), bench::Median(ms), kGoalMs);
}

}  // namespace

int main(int argc, char** argv) {
  game = bench::FindGame();
  std::unique_ptr<testing_support::Xvfb> xvfb;
  if (game.empty() || !bench::EnsureDisplay(xvfb)) return 1;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The game on two cores, as a modest machine has (on many, a first start has painted
  // everything before the opening's first frames), the bench on another when there is one.
  cpu_set_t all, benchCores;
  CPU_ZERO(&gameCores);
  CPU_ZERO(&benchCores);
  if (sched_getaffinity(0, sizeof all, &all) == 0) {
    int n = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &all)) {
        if (n < 2) CPU_SET(c, &gameCores);
        else if (n == 2) CPU_SET(c, &benchCores);
        ++n;
      }
    if (n < 3) benchCores = all;
    sched_setaffinity(0, sizeof benchCores, &benchCores);
  } else {
    gameCores = all;
  }
  const fs::path scratch = fs::temp_directory_path() / ("huebound-exit-" + std::to_string(getpid()));
  dataDir = (scratch / "data").string();
  cacheHome = (scratch / "cache").string();
  const fs::path warmCache = fs::path(cacheHome) / "warm", coldCache = fs::path(cacheHome) / "cold";
  // The first start writes the device id and warms the file cache: not timed. It runs on
  // past home until the music and the cache's writes are done, so the warm starts are warm.
  fs::create_directories(warmCache);
  fs::create_directories(coldCache);
  setenv("XDG_CACHE_HOME", warmCache.c_str(), 1);
  ExitSeconds({game, "--data-dir", dataDir, "--windowed", std::to_string(kWidth) + "x" + std::to_string(kHeight),
               "--frames", "600"});
  const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 9;
  std::printf("%d runs a side, window %dx%d, two cores, from the last frame shown to the process's exit\n", runs, kWidth,
              kHeight);
  std::vector<double> painting, cold, warm;
  for (int i = 0; i < runs; ++i) {
    // The game's own cache only: the GL driver's shaders, kept there too, stay warm.
    setenv("XDG_CACHE_HOME", coldCache.c_str(), 1);
    fs::remove_all(coldCache / "huebound");
    const double p = Run(0);
    fs::remove_all(coldCache / "huebound");
    const double c = Run(1);
    setenv("XDG_CACHE_HOME", warmCache.c_str(), 1);
    const double w = Run(1);
    if (p < 0 || c < 0 || w < 0) {
      std::fprintf(stderr, "the game failed to run\n");
      fs::remove_all(scratch);
      return 1;
    }
    painting.push_back(p * 1e3);
    cold.push_back(c * 1e3);
    warm.push_back(w * 1e3);
  }
  Print("cold, opening", painting);
  Print("cold, home", cold);
  Print("warm, home", warm);
  fs::remove_all(scratch);
  return 0;
}

// How long the game takes to show itself, against a bare SDL2 + SDL2_ttf program that opens
// the same window, draws one text and presents it:
//  - FirstPresent: to the first frame of the opening scene on the screen;
//  - Home: to the first frame of the home screen, where the player can act (the loader's
//    work included), on a first start (cold: the cache of prepared art and sound empty)
//    and on later ones (warm: it holds everything). Goal: at most 2x the bare program.
//  - Headless: a `--headless` run to the first frame of the home screen and of a level,
//    opened directly as tests and tools do. Goal: at most 30 ms.
// Each side says on its stdout the moment the frame is presented (the game through
// `--until-scene N`); the time runs from launch to that line, not to the process's exit.
// The game and the bare program run in alternating launches; min and median are printed.
// Run: build/bench/startup (starts its own Xvfb when there is no DISPLAY; HUEBOUND_EXE
// overrides the game's path, by default ../huebound beside this program's folder). The game
// keeps its cache in a directory of the bench's own, never the player's.
#include <SDL.h>
#include <SDL_ttf.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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

constexpr const char* kBareFlag = "--bare-child";
constexpr int kWidth = engine::sdl::SdlPlatform::kDefaultWidth, kHeight = engine::sdl::SdlPlatform::kDefaultHeight;

// The bare program: what any SDL2 game must do before its first frame with text on it.
int BareChild() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r || TTF_Init() != 0) return 1;
  TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 85);
  if (!font) return 1;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Huebound", SDL_Color{255, 255, 255, 255});
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  SDL_Rect dst{(kWidth - s->w) / 2, kHeight / 3, s->w, s->h};
  SDL_SetRenderDrawColor(r, 22, 20, 50, 255);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, t, nullptr, &dst);
  SDL_RenderPresent(r);
  std::printf("shown\n");
  std::fflush(stdout);
  SDL_DestroyTexture(t);
  SDL_FreeSurface(s);
  TTF_CloseFont(font);
  TTF_Quit();
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

std::string self;
std::string game;
std::string dataDir;
std::string cacheHome;  // the game's XDG_CACHE_HOME

// Seconds from launch to the child's first line on stdout; -1 when it fails or says nothing.
double RunSeconds(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  auto t0 = Clock::now();
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return -1;
  }
  double s = -1;
  char c = 0;
  while (read(out[0], &c, 1) == 1)
    if (c == '\n') {
      s = std::chrono::duration<double>(Clock::now() - t0).count();
      break;
    }
  while (read(out[0], &c, 1) == 1) {
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

double Game(int scene) {
  return RunSeconds({game, "--data-dir", dataDir, "--windowed", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                     "--until-scene", std::to_string(scene)});
}
double Bare() { return RunSeconds({self, kBareFlag}); }
// A headless run opening the given scene, to its first frame: what every test and tool run
// pays before it does anything.
double Headless(int scene) {
  const std::string n = std::to_string(scene);
  return RunSeconds({game, "--headless", "--data-dir", dataDir, "--scene", n, "--until-scene", n});
}

// Alternating launches of the game (to the given scene, after `before`) and the bare program.
bool Compare(const char* label, int scene, int runs, double goal, const std::function<void()>& before = {}) {
  std::vector<double> game, bare, ratio;
  for (int i = 0; i < runs; ++i) {
    if (before) before();
    double g = Game(scene), b = Bare();
    if (g < 0 || b < 0) {
      std::fprintf(stderr, "%s: a program failed to start\n", label);
      return false;
    }
    game.push_back(g);
    bare.push_back(b);
    ratio.push_back(g / b);
  }
  std::printf("%-14s game min %7.1f ms median %7.1f ms | bare min %6.1f ms median %6.1f ms | ratio min %5.2f median %5.2f",
              label, *std::min_element(game.begin(), game.end()) * 1e3, bench::Median(game) * 1e3,
              *std::min_element(bare.begin(), bare.end()) * 1e3, bench::Median(bare) * 1e3,
              *std::min_element(ratio.begin(), ratio.end()), bench::Median(ratio));
  if (goal > 0) std::printf("   (goal <= %.1f)", goal);
  std::printf("\n");
  return true;
}

// Headless starts have a goal of their own, in milliseconds.
bool HeadlessStart(const char* label, int scene, int runs, double goalMs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const double s = Headless(scene);
    if (s < 0) {
      std::fprintf(stderr, "%s: the game failed to start\n", label);
      return false;
    }
    ms.push_back(s * 1e3);
  }
  std::printf("%-14s headless min %7.1f ms median %7.1f ms   (goal <= %.0f ms)\n", label,
              *std::min_element(ms.begin(), ms.end()), bench::Median(ms), goalMs);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], kBareFlag) == 0) return BareChild();
  self = fs::canonical("/proc/self/exe").string();
  game = bench::FindGame();
  std::unique_ptr<testing_support::Xvfb> xvfb;
  if (game.empty() || !bench::EnsureDisplay(xvfb)) return 1;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const fs::path scratch = fs::temp_directory_path() / ("huebound-startup-" + std::to_string(getpid()));
  dataDir = (scratch / "data").string();
  cacheHome = (scratch / "cache").string();
  setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
  // The game's own cache only: the GL driver's shaders, kept there too, stay warm.
  auto coldCache = [] { fs::remove_all(fs::path(cacheHome) / "huebound"); };
  // The first start writes the device id and warms the file cache: not timed. It runs on
  // past home until the music and the cache's writes are done, so later starts are warm.
  RunSeconds({game, "--data-dir", dataDir, "--windowed", std::to_string(kWidth) + "x" + std::to_string(kHeight),
              "--frames", "240"});
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  std::printf("%d launches a side, window %dx%d\n", runs, kWidth, kHeight);
  bool ok = HeadlessStart("home", 1, runs, 30) && HeadlessStart("level 1", 9, runs, 30) &&
            Compare("first present", 0, runs, 0) && Compare("home, warm", 1, runs, 2.0) &&
            Compare("home, cold", 1, runs, 2.0, coldCache);
  fs::remove_all(scratch);
  return ok ? 0 : 1;
}

// How long the game takes to show itself, whole process from exec to a frame presented,
// against a bare SDL2 + SDL2_ttf program that opens the same window, draws one text and
// presents it, written as fast as such a program can be:
//  - first present: to the first frame of the opening scene on the screen;
//  - home, warm: to the first frame of the home screen, where the player can act, when the
//    cache of prepared art and sound holds everything. Goal: at most 1.5x the bare program
//    with the GL renderer, at most 2x with the software renderer (the bare program then
//    draws without GL too, as the game does);
//  - home, first start: the same with the game's cache empty. Goal: at most 1.3x the warm
//    start of the same round;
//  - headless: a `--headless` run to the first frame of home and of a level, opened
//    directly as tests and tools do. Goal: at most 8 ms.
// Each side says on its stdout the moment the frame is presented (the game through
// `--until-scene N`); the time runs from the spawn to that line. The sides run in turn,
// round after round (bare, warm, first start), and min and median of each and of the
// rounds' ratios are printed. After a first start, which stops before the cache's writes
// are done, an untimed start fills the cache again for the next round's warm one.
// Run: build/bench/startup [ROUNDS] (at least 5; starts its own Xvfb when there is no
// DISPLAY; HUEBOUND_EXE overrides the game's path, by default ../huebound beside this
// program's folder). The game keeps its cache in a directory of the bench's own, never the
// player's, and the children's stderr goes nowhere.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

constexpr const char* kBareFlag = "--bare-child";
constexpr int kWidth = engine::sdl::SdlPlatform::kDefaultWidth, kHeight = engine::sdl::SdlPlatform::kDefaultHeight;

// The bare program: what any SDL2 game must do before its first frame with text on it, and
// nothing more (it leaves its clean-up to the process's end). With the software renderer
// it draws straight to the window's surface, as the game does.
int BareChild() {
  const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
  const bool software = driver && SDL_strcasecmp(driver, "software") == 0;
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r =
      w ? SDL_CreateRenderer(w, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
        : nullptr;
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
  _exit(0);
}

std::string self;
std::string game;
std::string dataDir;
std::string cacheHome;  // the game's XDG_CACHE_HOME

// Seconds from the spawn to the child's first line on stdout; -1 when it fails or says nothing.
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
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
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

std::vector<std::string> Windowed() {
  return {game, "--data-dir", dataDir, "--windowed", std::to_string(kWidth) + "x" + std::to_string(kHeight)};
}
double Game(int scene) {
  std::vector<std::string> args = Windowed();
  args.insert(args.end(), {"--until-scene", std::to_string(scene)});
  return RunSeconds(args);
}
double Bare() { return RunSeconds({self, kBareFlag}); }
// Runs on past home until the music and the cache's writes are done, so the next start is warm.
bool FillCache() {
  std::vector<std::string> args = Windowed();
  args.insert(args.end(), {"--frames", "240"});
  return RunSeconds(args) != 0;  // says nothing on stdout: only its exit matters
}
void EmptyCache() { fs::remove_all(fs::path(cacheHome) / "huebound"); }
// A headless run opening the given scene, to its first frame: what every test and tool run
// pays before it does anything.
double Headless(int scene) {
  const std::string n = std::to_string(scene);
  return RunSeconds({game, "--headless", "--data-dir", dataDir, "--scene", n, "--until-scene", n});
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void Row(const char* label, const std::vector<double>& seconds) {
  std::printf("  %-22s min %7.1f ms  median %7.1f ms\n", label, Min(seconds) * 1e3, bench::Median(seconds) * 1e3);
}
void Ratio(const char* label, const std::vector<double>& ratio, double goal) {
  std::printf("  %-22s min %5.2f  median %5.2f   (goal <= %.1f)\n", label, Min(ratio), bench::Median(ratio), goal);
}

// Rounds of bare program, warm game and first-start game, with the given render driver.
bool Windows(const char* driver, int rounds, double warmGoal) {
  setenv("SDL_RENDER_DRIVER", driver, 1);
  std::vector<double> bare, opening, warm, cold, warmRatio, coldRatio, coldOverWarm, openingRatio;
  EmptyCache();
  bool ok = FillCache();
  for (int i = 0; ok && i < rounds; ++i) {
    const double b = Bare(), o = Game(0), w = Game(1);
    EmptyCache();
    const double c = Game(1);
    ok = b > 0 && o > 0 && w > 0 && c > 0 && FillCache();
    if (!ok) break;
    bare.push_back(b), opening.push_back(o), warm.push_back(w), cold.push_back(c);
    openingRatio.push_back(o / b), warmRatio.push_back(w / b), coldRatio.push_back(c / b), coldOverWarm.push_back(c / w);
  }
  unsetenv("SDL_RENDER_DRIVER");
  if (!ok) {
    std::fprintf(stderr, "%s: a program failed to start\n", driver);
    return false;
  }
  std::printf("renderer %s, %d rounds, window %dx%d\n", driver, rounds, kWidth, kHeight);
  Row("bare program", bare);
  Row("game, first present", opening);
  Row("game, home warm", warm);
  Row("game, home first start", cold);
  std::printf("  %-22s min %5.2f  median %5.2f\n", "first present / bare", Min(openingRatio), bench::Median(openingRatio));
  Ratio("home warm / bare", warmRatio, warmGoal);
  std::printf("  %-22s min %5.2f  median %5.2f\n", "first start / bare", Min(coldRatio), bench::Median(coldRatio));
  Ratio("first start / warm", coldOverWarm, 1.3);
  return true;
}

// Headless starts have a goal of their own, in milliseconds.
bool HeadlessStarts(int rounds, double goalMs) {
  std::vector<double> home, level;
  for (int i = 0; i < rounds; ++i) {
    const double h = Headless(1), l = Headless(9);
    if (h < 0 || l < 0) {
      std::fprintf(stderr, "headless: the game failed to start\n");
      return false;
    }
    home.push_back(h), level.push_back(l);
  }
  std::printf("headless, to the first frame, %d rounds (goal <= %.0f ms)\n", rounds, goalMs);
  Row("home", home);
  Row("level 1", level);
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
  // The game's cache, and the GL driver's shaders beside it, which stay warm for both sides.
  setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
  const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 7;
  // The first start writes the device id and warms the file cache: not timed.
  bool ok = FillCache() && HeadlessStarts(rounds, 8) && Windows("opengl", rounds, 1.5) &&
            Windows("software", rounds, 2.0);
  fs::remove_all(scratch);
  return ok ? 0 : 1;
}

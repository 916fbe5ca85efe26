// How long the game takes to show its first frame: `huebound --frames 1` (start, window,
// renderer, sound, fonts, the opening scene built and drawn once, exit) against a bare SDL2 +
// SDL2_ttf program that opens the same window, draws one text, presents and exits. Both are
// timed from launch to exit, in alternating runs; the ratio is reported (goal: at most 3).
// Run: build/bench/startup (starts its own Xvfb when there is no DISPLAY; HUEBOUND_EXE
// overrides the game's path, by default ../huebound beside this program's folder).
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SdlWindow.h"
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

double RunSeconds(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto t0 = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

double Game() {
  return RunSeconds({game, "--data-dir", dataDir, "--windowed", std::to_string(kWidth) + "x" + std::to_string(kHeight),
                     "--frames", "1"});
}
double Bare() { return RunSeconds({self, kBareFlag}); }

void BM_StartupRatio(benchmark::State& state) {
  double game = 0, bare = 0;
  for (auto _ : state) {
    double g = Game(), b = Bare();
    if (g < 0 || b < 0) {
      state.SkipWithError("a program failed to start");
      return;
    }
    game += g;
    bare += b;
    state.SetIterationTime(g + b);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["game_ms"] = game / n * 1e3;
  state.counters["bare_ms"] = bare / n * 1e3;
  state.counters["ratio"] = bare > 0 ? game / bare : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], kBareFlag) == 0) return BareChild();
  benchmark::Initialize(&argc, argv);
  self = fs::canonical("/proc/self/exe").string();
  const char* exe = std::getenv("HUEBOUND_EXE");
  game = exe ? exe : (fs::path(self).parent_path().parent_path() / "huebound").string();
  if (!fs::exists(game)) {
    std::fprintf(stderr, "no game at %s (set HUEBOUND_EXE)\n", game.c_str());
    return 1;
  }
  std::unique_ptr<testing_support::Xvfb> xvfb;
  if (!std::getenv("DISPLAY")) {
    xvfb = std::make_unique<testing_support::Xvfb>();
    if (!xvfb->available()) {
      std::fprintf(stderr, "no DISPLAY and no Xvfb: cannot open a window\n");
      return 1;
    }
    setenv("DISPLAY", xvfb->display().c_str(), 1);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  dataDir = (fs::temp_directory_path() / ("huebound-startup-" + std::to_string(getpid()))).string();
  Game();  // the first start writes the device id and warms the file cache: not timed

  benchmark::RegisterBenchmark("Startup/GameVsBare", BM_StartupRatio)
      ->UseManualTime()
      ->Iterations(15)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(dataDir);
  return 0;
}

// The worst frame of endless play when the data directory sits on a slow disk.
//   20,000 frames of the endless jump run (autoplay, so it never ends and beats its record
//   on almost every hit, each a save), headless, with every fsync of this process made slow:
//   it sleeps HUEBOUND_SLOW_FSYNC_MS (default 20, phone flash under load) before the real
//   one. Saves written at once (the store alone) and through the background writer (the
//   program's setting) run in alternating rounds; each prints the worst frame, the frames
//   over the goal and the saves made.
//   Goal: with background writes, no frame over 4 ms.
// A real slow disk can stand in for the throttle: HUEBOUND_BENCH_DIR=/mnt/slow
// HUEBOUND_SLOW_FSYNC_MS=0 build/bench/endless_frames.
// Run: build/bench/endless_frames [rounds, default 3]
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "endless_play.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "state/Game.h"
#include "state/SaveStore.h"
#include "state/SceneIndex.h"

namespace {

int SlowFsyncMs() {
  static const int ms = [] {
    const char* v = std::getenv("HUEBOUND_SLOW_FSYNC_MS");
    return v ? std::max(0, std::atoi(v)) : 20;
  }();
  return ms;
}

}  // namespace

// Every fsync of this program, the save store's included, goes through here.
extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  std::this_thread::sleep_for(std::chrono::milliseconds(SlowFsyncMs()));
  return real(fd);
}

namespace {

constexpr int kFrames = 20000;
constexpr double kGoalMs = 4.0;
constexpr float kFrame = 1.0f / 60.0f;

struct Round {
  double worstMs = 0;
  int overGoal = 0;
  long long saves = 0;
};

Round Play(bool background) {
  const std::string dir = bench::FreshDir("endless");
  bench::StartAutoplay(SceneIndex::endlessJump, dir, background);
  // The scene's start-up (its art, the Game's loads) is not a frame of play.
  for (int i = 0; i < 10; ++i) engine::Engine::Get().Frame(kFrame);
  SaveStore::Flush();

  Round r;
  long long lastRecord = Game::highestScore[Game::gameMode];
  for (int f = 0; f < kFrames; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    engine::Engine::Get().Frame(kFrame);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    r.worstMs = std::max(r.worstMs, ms);
    r.overGoal += ms > kGoalMs;
    const long long record = Game::highestScore[Game::gameMode];
    r.saves += record != lastRecord;
    lastRecord = record;
  }
  SaveStore::SetBackgroundWrites(false);  // everything lands before the directory goes
  engine::Engine::Reset();
  SaveStore::UnlockDataDirectory();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 3;
  std::printf("%d frames of endless jump per round, fsync slowed by %d ms\n", kFrames, SlowFsyncMs());
  std::vector<double> worstAtOnce, worstQueued;
  for (int i = 0; i < rounds; ++i) {
    for (bool background : {false, true}) {
      const Round r = Play(background);
      (background ? worstQueued : worstAtOnce).push_back(r.worstMs);
      std::printf("round %d %-18s worst frame %8.3f ms, %5d frames over %.0f ms, %lld record saves\n", i + 1,
                  background ? "background writes" : "writes at once", r.worstMs, r.overGoal, kGoalMs, r.saves);
    }
  }
  const double minQueued = *std::min_element(worstQueued.begin(), worstQueued.end());
  const double minAtOnce = *std::min_element(worstAtOnce.begin(), worstAtOnce.end());
  std::printf("\nworst frame, background writes   min %8.3f ms  median %8.3f ms\n", minQueued, Median(worstQueued));
  std::printf("worst frame, writes at once      min %8.3f ms  median %8.3f ms\n", minAtOnce, Median(worstAtOnce));
  std::printf("worst frame / %.0f ms goal          min %6.3f  median %6.3f   (goal <= 1.0)\n", kGoalMs,
              minQueued / kGoalMs, Median(worstQueued) / kGoalMs);
  std::printf("at once / background (worst)     min %6.1f  median %6.1f\n", minAtOnce / minQueued,
              Median(worstAtOnce) / Median(worstQueued));
  return 0;
}

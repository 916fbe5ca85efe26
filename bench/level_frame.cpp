// A real level's headless frame against the Box2D step inside it. The play scene with the
// most physics bodies two seconds into play (HUEBOUND_BENCH_SCENE=N picks another) is played
// by the game's own auto-play from a fresh load, round after round; each frame is timed
// whole, and the time inside Box2D's world step is taken in the same frames (the engine's
// probe), so the ratio is of one and the same work. What the engine and the game add on top
// of the physics is the difference. Goal: frame / Box2D step at most 2.
// Run: build/bench/level_frame [rounds, default 5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsStep.h"
#include "state/SaveStore.h"
#include "state/SceneIndex.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmFrames = 120;    // the scene's start-up and first launch are not play
constexpr int kRoundFrames = 1200;  // 20 s of play a round
constexpr double kGoal = 2.0;

void Load(int scene) {
  engine::Engine::Reset();
  engine::Input::Reset();
  engine::Random::InitState(7);
  engine::SceneManager::LoadScene(scene);
  for (int i = 0; i < kWarmFrames; ++i) engine::Engine::Get().Frame(kFrame);
}

int Busiest() {
  if (const char* s = std::getenv("HUEBOUND_BENCH_SCENE")) return std::atoi(s);
  int best = -1, most = -1;
  for (int c = SceneIndex::firstPlay; c <= SceneIndex::lastLevel; ++c) {
    if (!engine::SceneManager::HasScene(c)) continue;
    Load(c);
    if (int bodies = engine::Physics2D::bodyCount(); bodies > most) {
      most = bodies;
      best = c;
    }
  }
  return best;
}

struct Round {
  double frameSeconds = 0, box2dSeconds = 0;
};

// The timed frames alone, in a function of their own so that an instruction count can be
// taken over them and nothing else:
//   valgrind --tool=callgrind --toggle-collect='*TimedFrames*' build/bench/level_frame 3
// (instructions per frame: the total over 3 rounds of kRoundFrames).
[[gnu::noinline]] Round TimedFrames() {
  engine::detail::TimeBox2DSteps(true);
  engine::detail::TakeBox2DStepSeconds();
  Round r;
  for (int f = 0; f < kRoundFrames; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    engine::Engine::Get().Frame(kFrame);
    r.frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  r.box2dSeconds = engine::detail::TakeBox2DStepSeconds();
  engine::detail::TimeBox2DSteps(false);
  return r;
}

Round Play(int scene) {
  Load(scene);
  return TimedFrames();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 5;
  const auto dir = std::filesystem::temp_directory_path() / ("huebound-level-" + std::to_string(::getpid()));
  engine::Application::SetPersistentDataPath(dir.string());
  engine::Application::SetDeviceUniqueIdentifier(std::string("bench-device-0123456789"));
  engine::Debug::SetEcho(engine::Debug::Echo::WarningsAndErrors);
  SaveStore::SetLogSink([](engine::LogLevel, const std::string&) {});
  content::SceneOptions options;
  options.autoplay = options.autostart = true;
  content::RegisterScenes(options);
  const int scene = Busiest();
  if (!engine::SceneManager::HasScene(scene)) {
    std::fprintf(stderr, "no play scene to measure\n");
    return 1;
  }
  // A round unmeasured: the art that the first bursts and contacts paint once per process
  // (headless, where no cache or loader made it before) is not a frame's work.
  Load(scene);
  for (int f = 0; f < kRoundFrames; ++f) engine::Engine::Get().Frame(kFrame);
  Load(scene);
  std::printf("scene %d: %d bodies after %d frames; %d frames a round\n", scene, engine::Physics2D::bodyCount(),
              kWarmFrames, kRoundFrames);
  std::vector<double> ratios;
  for (int i = 0; i < rounds; ++i) {
    const Round r = Play(scene);
    const double ratio = r.box2dSeconds > 0 ? r.frameSeconds / r.box2dSeconds : 0;
    ratios.push_back(ratio);
    std::printf("round %d  frame %7.2f us  Box2D step %7.2f us  frame / step %6.2f\n", i + 1,
                r.frameSeconds / kRoundFrames * 1e6, r.box2dSeconds / kRoundFrames * 1e6, ratio);
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("\nframe / Box2D step   min %6.2f  median %6.2f   (goal <= %.1f)\n", ratios.front(),
              ratios[ratios.size() / 2], kGoal);
  engine::Engine::Reset();
  SaveStore::Flush();
  SaveStore::UnlockDataDirectory();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}

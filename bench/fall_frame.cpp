// What a frame of the endless fall scene costs once its generator has filled the field to
// the cap (auto-play, seed 7), measured twice in one run:
//  - Headless: the game's whole Engine::Frame against a bare Box2D world holding the same
//    bodies (the ball, the live walls) stepped once and read back, the work any physics
//    game does. FrameRatio reports game / bare (goal: at most 1.3).
//  - Software-rendered at 1080x1920: the platform's Render of the same scene against a bare
//    loop of the same SDL calls (the draw list captured from the game) and present. The
//    state is frozen, so every frame draws the same. RenderRatio reports game / bare (goal:
//    at most 1.25).
// Run: build/bench/fall_frame (starts its own X server when there is no DISPLAY; a screen
// of 1280x1024 clips the window but not the work of drawing it).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "render_scene.h"
#include "modes/FallingBall.h"
#include "playfield/Ball.h"
#include "playfield/Level.h"
#include "playfield/Wall.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEndlessFall = 8;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kMaxWarmFrames = 60 * 60;

// Plays the endless fall until the live walls reach the cap.
int PlayToTheCap() {
  engine::Engine::Reset();
  engine::Random::InitState(7);
  engine::SceneManager::LoadScene(kEndlessFall);
  int frames = 0;
  for (; frames < kMaxWarmFrames; ++frames) {
    engine::Engine::Get().Frame(kStep);
    Level* level = engine::FindFirst<Level>();
    if (level && level->maxNoOfWalls > 0 && Wall::counter >= level->maxNoOfWalls) break;
  }
  return frames;
}

// The same bodies in a world of their own: static boxes where the walls are, the ball.
struct BareWorld {
  std::unique_ptr<b2World> world;
  std::vector<b2Body*> bodies;
  b2Body* ball = nullptr;

  void Build() {
    world = std::make_unique<b2World>(b2Vec2(0, -9.8f));
    for (Wall* w : engine::FindAll<Wall>()) {
      const engine::Transform* t = w->transform();
      b2BodyDef def;
      def.position.Set(t->position().x, t->position().y);
      def.angle = t->eulerZ() * 3.14159265f / 180.0f;
      b2Body* body = world->CreateBody(&def);
      b2PolygonShape box;
      const engine::Vector3 s = t->lossyScale();
      box.SetAsBox(0.5f * s.x, 0.2f * s.y);
      body->CreateFixture(&box, 0);
      bodies.push_back(body);
    }
    Ball* b = engine::FindFirst<Ball>();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(b->transform()->position().x, b->transform()->position().y);
    def.gravityScale = FallingBall::kEndlessSpeed * FallingBall::kGravityPerSpeed;
    def.fixedRotation = true;
    ball = world->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    ball->CreateFixture(&circle, 1);
    bodies.push_back(ball);
  }
  float Step() {
    world->Step(kStep, 8, 3);
    float sum = 0;
    for (b2Body* body : bodies) sum += body->GetPosition().y;
    return sum;
  }
};

void BM_FrameRatio(benchmark::State& state) {
  const int warm = PlayToTheCap();
  BareWorld bare;
  bare.Build();
  constexpr int kBlock = 30;
  double game = 0, box2d = 0, live = 0;
  float sink = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) engine::Engine::Get().Frame(kStep);
    live += Wall::counter;
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) sink += bare.Step();
    auto t2 = Clock::now();
    game += std::chrono::duration<double>(t1 - t0).count();
    box2d += std::chrono::duration<double>(t2 - t1).count();
  }
  benchmark::DoNotOptimize(sink);
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  state.counters["warm_frames"] = warm;
  state.counters["live_walls"] = live / static_cast<double>(state.iterations());
  state.counters["game_us"] = game / frames * 1e6;
  state.counters["bare_us"] = box2d / frames * 1e6;
  state.counters["ratio"] = box2d > 0 ? game / box2d : 0;
}

bench::BusyScene* shown = nullptr;
engine::sdl::Batch captured;

bool OpenWindow();

void BM_RenderRatio(benchmark::State& state) {
  if (!shown && !OpenWindow()) {
    delete shown;
    shown = nullptr;
    state.SkipWithError("cannot open the window");
    return;
  }
  constexpr int kBlock = 10;
  double game = 0, bare = 0;
  SDL_Renderer* r = shown->platform->renderer();
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) shown->platform->Render();
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) {
      engine::sdl::Submit(r, captured);
      SDL_RenderPresent(r);
    }
    auto t2 = Clock::now();
    game += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t2 - t1).count();
  }
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  state.counters["draw_commands"] = static_cast<double>(captured.cmds.size());
  state.counters["game_ms"] = game / frames * 1e3;
  state.counters["bare_ms"] = bare / frames * 1e3;
  state.counters["ratio"] = bare > 0 ? game / bare : 0;
}

// A software window of the design size showing the endless fall at its cap, frozen.
bool OpenWindow() {
  shown = new bench::BusyScene();
  if (!std::getenv("DISPLAY")) {
    shown->xvfb = std::make_unique<testing_support::Xvfb>();
    if (!shown->xvfb->available()) return false;
    setenv("DISPLAY", shown->xvfb->display().c_str(), 1);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  shown->platform = std::make_unique<engine::sdl::SdlPlatform>();
  engine::PlatformOptions o;
  o.windowWidth = 1080;
  o.windowHeight = 1920;
  o.vsync = false;
  o.forceSoftwareRenderer = true;
  if (!shown->platform->Init(o)) return false;
  engine::SceneManager::RunAllLoadTasks();
  const int warm = PlayToTheCap();
  engine::Time::timeScale = 0;  // the same state in every measured frame
  for (int i = 0; i < 3; ++i) {
    engine::Engine::Get().Frame(kStep);
    shown->platform->Render();
  }
  shown->platform->BuildFrame(captured);
  shown->Count();
  std::printf("software renderer at 1080x1920, endless fall after %d frames, %d live walls, %zu world renderers, %zu texts\n",
              warm, Wall::counter, shown->renderers, shown->texts);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto dataDir = std::filesystem::temp_directory_path() / ("huebound-bench-" + std::to_string(::getpid()));
  engine::Application::SetPersistentDataPath(dataDir.string());
  engine::Debug::SetEcho(engine::Debug::Echo::WarningsAndErrors);
  content::SceneOptions options;
  options.autoplay = options.autostart = true;
  content::RegisterScenes(options);
  benchmark::RegisterBenchmark("Fall/FrameRatio", BM_FrameRatio)->Unit(benchmark::kMillisecond)->Iterations(100);
  benchmark::RegisterBenchmark("Fall/RenderRatio", BM_RenderRatio)->Unit(benchmark::kMillisecond)->Iterations(30);
  benchmark::RunSpecifiedBenchmarks();
  delete shown;
  shown = nullptr;
  benchmark::Shutdown();
  return 0;
}

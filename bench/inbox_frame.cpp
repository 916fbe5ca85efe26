// What a frame of in-box play costs over the libraries beneath it. The busiest in-box scene
// (the most walls; HUEBOUND_BENCH_SCENE=N picks another) played by the game's auto-play:
//  - Headless/Ratio: the engine's whole headless frame (contacts judged, walls worn down,
//    the ball relaunched, trail and bursts advanced) against a bare b2World::Step of the
//    same bodies built directly from the scene (the walls' boxes as scaled and turned, the
//    outer frame's loop, the ball's circle at its speed), in alternating blocks. The bare
//    ball bounces off what it meets, so it keeps moving as the game's does. Goal: at most 1.3.
//  - Software/Ratio: the platform's Render of the same scene on SDL's software renderer at
//    1080x1920 against a plain loop of the same SDL calls (the draw list captured from the
//    game) and present. Goal: at most 1.25.
// Run: build/bench/inbox_frame (starts its own Xvfb when there is no DISPLAY; for the full
// 1080x1920 window give it a DISPLAY whose screen holds it).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "content/levels/LevelData.h"
#include "content/scenes/Scenes.h"
#include "engine/physics/Physics2D.h"
#include "playfield/Level.h"
#include "playfield/Wall.h"
#include "render_scene.h"
#include "state/Mode.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.0f / 60.0f;
constexpr int kBlock = 10;           // frames per block of each side
constexpr int kDesignWidth = 1080, kDesignHeight = 1920;

// The in-box scene with the most walls.
int BusiestInBoxScene() {
  if (const char* s = std::getenv("HUEBOUND_BENCH_SCENE")) return std::atoi(s);
  int best = -1;
  size_t most = 0;
  for (int b = bench::kFirstPlayScene; b <= bench::kLastPlayScene; ++b) {
    const content::LevelData* d = nullptr;
    try {
      d = content::FindLevelData(b);
    } catch (const content::LevelDataError&) {
    }
    if (d && d->gameMode == MyFunctions::Mode::inBox && d->walls.size() > most) {
      most = d->walls.size();
      best = b;
    }
  }
  return best;
}

// The scene's bodies, rebuilt in a world of their own.
struct BareWorld {
  std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0, 0));
  b2Body* ball = nullptr;

  void Build() {
    for (engine::Collider2D* c : engine::FindAll<engine::Collider2D>()) {
      engine::Transform* t = c->transform();
      const engine::Vector3 p = t->position();
      b2BodyDef def;
      def.position.Set(p.x, p.y);
      def.angle = t->eulerZ() * b2_pi / 180.0f;
      if (auto* circle = dynamic_cast<engine::CircleCollider2D*>(c)) {
        auto* body = c->GetComponent<engine::Rigidbody2D>();
        def.type = b2_dynamicBody;
        def.fixedRotation = true;
        def.bullet = false;
        const engine::Vector2 v = body ? body->velocity() : engine::Vector2{};
        def.linearVelocity.Set(v.x, v.y);
        b2Body* b = world->CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = circle->radius() * std::fabs(t->lossyScale().x);
        b2FixtureDef f;
        f.shape = &shape;
        f.density = 1;
        f.restitution = 1;
        f.friction = 0;
        b->CreateFixture(&f);
        ball = b;
      } else if (auto* box = dynamic_cast<engine::BoxCollider2D*>(c)) {
        if (c->isTrigger()) continue;
        b2Body* b = world->CreateBody(&def);
        b2PolygonShape shape;
        const engine::Vector3 s = t->lossyScale();
        shape.SetAsBox(box->size().x * std::fabs(s.x) / 2, box->size().y * std::fabs(s.y) / 2);
        b->CreateFixture(&shape, 0);
      } else if (auto* edge = dynamic_cast<engine::EdgeCollider2D*>(c)) {
        b2Body* b = world->CreateBody(&def);
        std::vector<b2Vec2> points;
        for (const engine::Vector2& q : edge->points()) points.emplace_back(q.x, q.y);
        b2ChainShape chain;
        chain.CreateLoop(points.data(), static_cast<int32>(points.size()));
        b->CreateFixture(&chain, 0);
      }
    }
  }
  void Step() { world->Step(kStep, 8, 3); }
};

std::unique_ptr<bench::BusyScene> scene;
engine::sdl::Batch captured;

bool Open(bool software) {
  if (scene && scene->platform->software() == software) return true;
  scene.reset();
  captured.Clear();
  const int busiest = BusiestInBoxScene();
  if (busiest < 0) return false;
  setenv("HUEBOUND_BENCH_SCENE", std::to_string(busiest).c_str(), 1);
  scene = std::make_unique<bench::BusyScene>();
  scene->width = kDesignWidth;
  scene->height = kDesignHeight;
  if (!scene->Open(software)) return false;
  scene->platform->BuildFrame(captured);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(scene->platform->renderer(), &w, &h);
  std::printf("%s renderer, %s (drawn at %dx%d), %zu draw commands\n", software ? "software" : "accelerated",
              scene->Describe().c_str(), w, h, captured.cmds.size());
  std::fflush(stdout);
  return true;
}

void BM_HeadlessRatio(benchmark::State& state) {
  if (!Open(true)) {
    state.SkipWithError("cannot open the scene");
    return;
  }
  // Play resumes from the frozen state; the level may be won and replayed meanwhile.
  engine::Engine& e = engine::Engine::Get();
  double game = 0, bare = 0;
  int walls = 0;
  for (auto _ : state) {
    BareWorld world;
    world.Build();
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) e.Frame(kStep);
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) world.Step();
    auto t2 = Clock::now();
    game += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t2 - t1).count();
    if (Level* level = engine::FindFirst<Level>()) walls = static_cast<int>(level->walls.size());
    if (!engine::FindFirst<Wall>()) {
      state.SkipWithError("the level ran out of walls; pick a longer scene");
      return;
    }
  }
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  state.counters["game_us"] = game / frames * 1e6;
  state.counters["bare_us"] = bare / frames * 1e6;
  state.counters["ratio"] = bare > 0 ? game / bare : 0;
  state.counters["walls_left"] = walls;
}

void GameFrame() { scene->platform->Render(); }
void BareFrame() {
  SDL_Renderer* r = scene->platform->renderer();
  engine::sdl::Submit(r, captured);
  SDL_RenderPresent(r);
}

void BM_SoftwareRatio(benchmark::State& state) {
  if (!Open(true)) {
    state.SkipWithError("cannot open the window");
    return;
  }
  double game = 0, bare = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) GameFrame();
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) BareFrame();
    auto t2 = Clock::now();
    game += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t2 - t1).count();
  }
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  state.counters["game_ms"] = game / frames * 1e3;
  state.counters["bare_ms"] = bare / frames * 1e3;
  state.counters["ratio"] = bare > 0 ? game / bare : 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The software frame first, drawn from the state frozen after the warm-up; then play runs on.
  benchmark::RegisterBenchmark("InBox/Software/Ratio", BM_SoftwareRatio)->Unit(benchmark::kMillisecond)->Iterations(20);
  benchmark::RegisterBenchmark("InBox/Headless/Ratio", BM_HeadlessRatio)->Unit(benchmark::kMillisecond)->Iterations(100);
  benchmark::RunSpecifiedBenchmarks();
  scene.reset();
  benchmark::Shutdown();
  return 0;
}

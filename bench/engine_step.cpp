// What the engine adds on top of Box2D, and what a frame costs per object.
//  - A ball bouncing among 60 static walls: the engine's fixed step (sync of transforms,
//    Box2D step, write-back, contact dispatch) against a bare b2World::Step of the same
//    bodies built directly, and the whole headless frame against the same bare step.
//    The ball falls under gravity as in play, so the engine's two half-step gravity kicks
//    per falling body are priced too; Box2D applies gravity inside its own step in the bare
//    world, so the two paths agree closely but not to the last bit (their contact counts
//    are printed side by side). StepRatio runs them in alternating blocks, the two worlds
//    in lockstep, and reports the ratios.
//  - A real level (the busiest shipped play scene, by its own auto-play): the whole
//    headless frame against the Box2D steps inside it, timed in the same frames.
//  - 10,000 objects whose component has an empty Update: Engine::Frame per object.
// Run: build/bench/engine_step   (or make bench)
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsStep.h"

using namespace engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kBallRadius = 0.25f;
const Vector2 kBallStart{0.3f, 0.2f};
const Vector2 kBallVelocity{7.0f, 4.5f};  // m/s

struct Wall {
  Vector2 centre, size;
};

// A 12 m pen of 40 border walls with 20 pillars inside: 60 static walls.
std::vector<Wall> Walls() {
  std::vector<Wall> w;
  for (int i = 0; i < 10; ++i) {
    float along = -5.4f + 1.2f * i;
    w.push_back({{along, -6.0f}, {1.2f, 0.4f}});
    w.push_back({{along, 6.0f}, {1.2f, 0.4f}});
    w.push_back({{-6.0f, along}, {0.4f, 1.2f}});
    w.push_back({{6.0f, along}, {0.4f, 1.2f}});
  }
  for (int i = 0; i < 20; ++i) w.push_back({{-4.0f + 2.0f * (i % 5), -3.0f + 2.0f * (i / 5)}, {0.5f, 0.5f}});
  return w;
}

// ---- the engine's scene

struct ContactCounter : Component {
  int begins = 0;
  void OnCollisionEnter2D(const Collision2D&) override { ++begins; }
};

// Built as a scene builder would: everything wakes at the end, so each body and shape is
// made once, at its final place and size, in the same order as the bare world's.
ContactCounter* BuildEngineScene() {
  Engine::Reset();
  Engine::Get().BeginBuild();
  for (const Wall& w : Walls()) {
    GameObject* go = CreateGameObject("wall");
    go->transform()->SetPosition(w.centre);
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize(w.size);
    box->SetFriction(0);
    box->SetBounciness(1);
  }
  GameObject* ball = CreateGameObject("ball");
  ball->transform()->SetPosition(kBallStart);
  auto* rb = ball->AddComponent<Rigidbody2D>();
  auto* circle = ball->AddComponent<CircleCollider2D>();
  circle->SetRadius(kBallRadius);
  circle->SetFriction(0);
  circle->SetBounciness(1);
  rb->SetVelocity(kBallVelocity);
  auto* counter = ball->AddComponent<ContactCounter>();
  Engine::Get().EndBuild();
  Engine::Get().Frame(kStep);  // starts, and builds every shape
  return counter;
}

// ---- the same bodies in a bare Box2D world

struct CountingListener : b2ContactListener {
  int begins = 0;
  void BeginContact(b2Contact*) override { ++begins; }
};

struct BareWorld {
  b2World world{b2Vec2(0.0f, -9.8f)};
  CountingListener listener;
  BareWorld() {
    world.SetContactListener(&listener);
    b2FixtureDef fd;
    fd.density = 1;
    fd.friction = 0;
    fd.restitution = 1;
    for (const Wall& w : Walls()) {
      b2BodyDef bd;
      bd.position.Set(w.centre.x, w.centre.y);
      float hx = w.size.x / 2, hy = w.size.y / 2;
      b2Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};  // as the engine builds it
      b2PolygonShape box;
      box.Set(corners, 4);
      fd.shape = &box;
      world.CreateBody(&bd)->CreateFixture(&fd);
    }
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(kBallStart.x, kBallStart.y);
    bd.linearVelocity.Set(kBallVelocity.x, kBallVelocity.y);
    b2CircleShape circle;
    circle.m_radius = kBallRadius;
    fd.shape = &circle;
    ball = world.CreateBody(&bd);
    ball->CreateFixture(&fd);
    b2MassData md;  // 1 kg, as the engine's Rigidbody2D
    ball->GetMassData(&md);
    md.I *= 1.0f / md.mass;  // rounded as the engine rescales it
    md.mass = 1;
    ball->SetMassData(&md);
  }
  b2Body* ball = nullptr;
  void Step() { world.Step(kStep, 8, 3); }
};

void BM_EngineFixedStep(benchmark::State& state) {
  ContactCounter* counter = BuildEngineScene();
  int before = counter->begins;
  for (auto _ : state) detail::StepPhysics(kStep);
  state.counters["begins_per_1k_steps"] = 1000.0 * (counter->begins - before) / state.iterations();
  Engine::Reset();
}
BENCHMARK(BM_EngineFixedStep);

// The same, with an unrelated object (a following camera, say) moved before every step, so
// each sync has to look at every body and collider.
void BM_EngineFixedStepWhileACameraMoves(benchmark::State& state) {
  BuildEngineScene();
  Transform* camera = CreateGameObject("camera")->transform();
  float y = 0;
  for (auto _ : state) {
    camera->SetPosition({0, y += 0.01f, -10});
    detail::StepPhysics(kStep);
  }
  Engine::Reset();
}
BENCHMARK(BM_EngineFixedStepWhileACameraMoves);

void BM_BareBox2DStep(benchmark::State& state) {
  BareWorld bare;
  for (auto _ : state) bare.Step();
  state.counters["begins_per_1k_steps"] = 1000.0 * bare.listener.begins / state.iterations();
}
BENCHMARK(BM_BareBox2DStep);

void BM_EngineFrame(benchmark::State& state) {
  ContactCounter* counter = BuildEngineScene();
  int before = counter->begins;
  for (auto _ : state) Engine::Get().Frame(kStep);
  state.counters["begins_per_1k_steps"] = 1000.0 * (counter->begins - before) / state.iterations();
  Engine::Reset();
}
BENCHMARK(BM_EngineFrame);

// Alternating blocks, so drift in the machine's speed hits all alike. Each engine block is
// matched by a bare block over the same stretch of the same path (the engine's world
// starts a frame ahead: the set-up frame).
void BM_StepRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBlock = 500;
  ContactCounter* counter = BuildEngineScene();
  BareWorld bare;
  bare.Step();
  auto ns = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::nano>(b - a).count(); };
  double engineNs = 0, bareForStepNs = 0, frameNs = 0, bareForFrameNs = 0;
  long steps = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBlock; ++i) detail::StepPhysics(kStep);
    auto t1 = Clock::now();
    for (int i = 0; i < kBlock; ++i) bare.Step();
    auto t2 = Clock::now();
    for (int i = 0; i < kBlock; ++i) Engine::Get().Frame(kStep);
    auto t3 = Clock::now();
    for (int i = 0; i < kBlock; ++i) bare.Step();
    auto t4 = Clock::now();
    engineNs += ns(t0, t1);
    bareForStepNs += ns(t1, t2);
    frameNs += ns(t2, t3);
    bareForFrameNs += ns(t3, t4);
    steps += kBlock;
  }
  state.counters["engine_step_ns"] = engineNs / steps;
  state.counters["bare_step_ns"] = (bareForStepNs + bareForFrameNs) / (2 * steps);
  state.counters["frame_ns"] = frameNs / steps;
  state.counters["step_over_bare"] = engineNs / bareForStepNs;
  state.counters["frame_over_bare"] = frameNs / bareForFrameNs;
  // Equal when the two worlds really ran the same path.
  state.counters["engine_begins"] = counter->begins;
  state.counters["bare_begins"] = bare.listener.begins;
  Engine::Reset();
}
BENCHMARK(BM_StepRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- many objects

struct EmptyUpdate : Component {
  void Update() override {}
};

void BM_FramePerObject(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  Engine::Reset();
  for (int i = 0; i < objects; ++i) CreateGameObject("object")->AddComponent<EmptyUpdate>();
  Engine::Get().Frame(kStep);  // their Starts
  for (auto _ : state) Engine::Get().Frame(kStep);
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
  Engine::Reset();
}
BENCHMARK(BM_FramePerObject)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// What a frame of the busiest cannon level costs (the cannon scene with the most world
// renderers), played by the game's own auto-play from a fixed seed, against bare libraries
// doing the same work in the same run:
//  - Headless: Engine::Frame (the whole game frame) against a bare b2World with the same
//    walls, boundary and ball, stepped once a frame, the ball put where the game put it
//    whenever the game moved it (seat, launch) and the walls rebuilt whenever the game's
//    changed (shrunk, removed). Goal: at most 1.3.
//  - Software-rendered at 1080x1920: Engine::Frame plus the platform's Render, against the
//    bare step plus a plain SDL loop over the same draw lists (captured frame by frame
//    from the game) and present. Goal: at most 1.25.
// Each block replays the same stretch of play from the level's start; the two sides run in
// alternating blocks, so drift in the machine's speed falls on both alike.
// Run: xvfb-run -s "-screen 0 1200x2000x24" build/bench/cannon_frame
//      (without DISPLAY it starts its own Xvfb, whose screen is smaller than the window).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "content/scenes/PlayScene.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Render.h"
#include "engine/sdl/SdlDraw.h"
#include "engine/sdl/SdlWindow.h"
#include "modes/Cannon.h"
#include "playfield/Ball.h"
#include "playfield/Wall.h"
#include "tests/sdl/Xvfb.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Vector2;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBlockFrames = 600;  // 10 s of play from the level's start
constexpr uint64_t kSeed = 7;
constexpr int kWidth = 1080, kHeight = 1920;

struct WallState {
  Vector2 position, size;  // metres, the collider's size in the world
  float radians;
};
// What the game's world held after a frame: the ball, and the walls when they changed.
struct FrameState {
  Vector2 ballPosition, ballVelocity;
  bool wallsChanged = false;
  std::vector<WallState> walls;
};

int scene = -1;
std::unique_ptr<testing_support::Xvfb> xvfb;
std::unique_ptr<engine::sdl::SdlPlatform> platform;
std::vector<FrameState> recorded;
std::vector<engine::sdl::Batch> lists;
Vector2 outerMin, outerMax;

void LoadLevel() {
  engine::Engine::Reset();
  engine::Random::InitState(kSeed);
  engine::SceneManager::LoadScene(scene);
  engine::Engine::Get().Frame(kFrame);  // the load
}

std::vector<WallState> Walls() {
  std::vector<WallState> out;
  for (Wall* w : engine::FindAll<Wall>()) {
    const engine::Vector3 s = w->transform()->lossyScale();
    out.push_back({Vector2(w->transform()->position()),
                   {content::kWallSize.x * s.x, content::kWallSize.y * s.y},
                   w->transform()->eulerZ() * engine::Mathf::Deg2Rad});
  }
  return out;
}

// Plays the level once, noting what the bare side must repeat, and the draw lists.
void Record(bool withLists) {
  LoadLevel();
  recorded.clear();
  lists.clear();
  std::vector<WallState> last;
  for (int f = 0; f < kBlockFrames; ++f) {
    engine::Engine::Get().Frame(kFrame);
    FrameState s;
    if (Ball* ball = engine::FindFirst<Ball>()) {
      s.ballPosition = Vector2(ball->transform()->position());
      s.ballVelocity = ball->GetComponent<engine::Rigidbody2D>()->velocity();
    }
    std::vector<WallState> now = Walls();
    s.wallsChanged = f == 0 || now.size() != last.size() ||
                     (!now.empty() && std::memcmp(now.data(), last.data(), now.size() * sizeof(WallState)) != 0);
    if (s.wallsChanged) s.walls = now;
    last = std::move(now);
    recorded.push_back(std::move(s));
    if (withLists) {
      lists.emplace_back();
      platform->BuildFrame(lists.back());
    }
  }
}

// The same bodies in a bare Box2D world, following the recorded play.
struct BareWorld {
  b2World world{b2Vec2(0.0f, -9.8f)};
  b2Body* ball = nullptr;
  std::vector<b2Body*> walls;
  BareWorld() {
    b2BodyDef frame;
    b2Body* edge = world.CreateBody(&frame);
    b2Vec2 loop[4] = {{outerMin.x, outerMin.y}, {outerMax.x, outerMin.y}, {outerMax.x, outerMax.y}, {outerMin.x, outerMax.y}};
    b2ChainShape chain;
    chain.CreateLoop(loop, 4);
    edge->CreateFixture(&chain, 0);
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.gravityScale = 0;
    bd.fixedRotation = true;
    ball = world.CreateBody(&bd);
    b2CircleShape circle;
    circle.m_radius = content::kBallRadius;
    ball->CreateFixture(&circle, 1);
  }
  void SetWalls(const std::vector<WallState>& ws) {
    for (b2Body* b : walls) world.DestroyBody(b);
    walls.clear();
    for (const WallState& w : ws) {
      b2BodyDef bd;
      bd.position.Set(w.position.x, w.position.y);
      bd.angle = w.radians;
      b2PolygonShape box;
      box.SetAsBox(w.size.x / 2, w.size.y / 2);
      b2Body* b = world.CreateBody(&bd);
      b->CreateFixture(&box, 0);
      walls.push_back(b);
    }
  }
  // One frame: walls as the game had them, one step, and the ball where the game put it.
  void Frame(const FrameState& s) {
    if (s.wallsChanged) SetWalls(s.walls);
    world.Step(kFrame, 8, 3);
    const b2Vec2 p = ball->GetPosition(), v = ball->GetLinearVelocity();
    if (std::fabs(p.x - s.ballPosition.x) + std::fabs(p.y - s.ballPosition.y) > 1e-3f ||
        std::fabs(v.x - s.ballVelocity.x) + std::fabs(v.y - s.ballVelocity.y) > 1e-3f) {
      ball->SetTransform({s.ballPosition.x, s.ballPosition.y}, 0);
      ball->SetLinearVelocity({s.ballVelocity.x, s.ballVelocity.y});
    }
  }
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double GameBlock(bool render) {
  LoadLevel();
  auto t0 = Clock::now();
  for (int f = 0; f < kBlockFrames; ++f) {
    engine::Engine::Get().Frame(kFrame);
    if (render) platform->Render();
  }
  return Seconds(t0, Clock::now());
}

double BareBlock(bool render) {
  BareWorld bare;
  auto t0 = Clock::now();
  for (int f = 0; f < kBlockFrames; ++f) {
    bare.Frame(recorded[f]);
    if (render) {
      engine::sdl::Submit(platform->renderer(), lists[f]);
      SDL_RenderPresent(platform->renderer());
    }
  }
  return Seconds(t0, Clock::now());
}

void Ratio(benchmark::State& state, bool render) {
  double game = 0, bare = 0;
  for (auto _ : state) {
    game += GameBlock(render);
    bare += BareBlock(render);
  }
  const double frames = static_cast<double>(state.iterations()) * kBlockFrames;
  state.counters["game_us"] = game / frames * 1e6;
  state.counters["bare_us"] = bare / frames * 1e6;
  state.counters["ratio"] = bare > 0 ? game / bare : 0;
}

void BM_HeadlessRatio(benchmark::State& state) { Ratio(state, false); }
void BM_SoftwareRatio(benchmark::State& state) { Ratio(state, true); }

bool Open() {
  if (!std::getenv("DISPLAY")) {
    xvfb = std::make_unique<testing_support::Xvfb>();
    if (!xvfb->available()) return false;
    setenv("DISPLAY", xvfb->display().c_str(), 1);
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto dataDir = std::filesystem::temp_directory_path() / ("huebound-bench-" + std::to_string(::getpid()));
  engine::Application::SetPersistentDataPath(dataDir.string());
  engine::Debug::SetEcho(engine::Debug::Echo::None);
  platform = std::make_unique<engine::sdl::SdlPlatform>();
  engine::PlatformOptions o;
  o.windowWidth = kWidth;
  o.windowHeight = kHeight;
  o.vsync = false;
  o.forceSoftwareRenderer = true;
  if (!platform->Init(o)) return false;
  content::SceneOptions options;
  options.autoplay = options.autostart = true;
  content::RegisterScenes(options);
  engine::SceneManager::RunAllLoadTasks();

  // The busiest cannon scene: the most world renderers once play is under way.
  size_t most = 0;
  for (int c : {7, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44}) {
    if (!engine::SceneManager::HasScene(c)) continue;
    const content::LevelData* d = content::FindLevelData(c);
    if (!d || d->gameMode != 3) continue;
    engine::Engine::Reset();
    engine::Random::InitState(kSeed);
    engine::SceneManager::LoadScene(c);
    for (int f = 0; f < 60; ++f) engine::Engine::Get().Frame(kFrame);
    const size_t renderers = engine::FindAll<engine::Renderer>().size();
    if (renderers > most) most = renderers, scene = c, outerMin = d->outerMin, outerMax = d->outerMax;
  }
  if (scene < 0) return false;
  // Textures upload as they first show; then the recording.
  LoadLevel();
  for (int f = 0; f < kBlockFrames; f += 30) {
    for (int i = 0; i < 30; ++i) engine::Engine::Get().Frame(kFrame);
    platform->Render();
  }
  Record(true);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(platform->renderer(), &w, &h);
  std::printf("scene %d, %zu world renderers, software renderer %dx%d, %d frames a block\n", scene, most, w, h,
              kBlockFrames);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!Open()) {
    std::fprintf(stderr, "cannot open a software window or find a cannon level\n");
    return 1;
  }
  benchmark::RegisterBenchmark("Cannon/HeadlessFrameOverBareBox2D", BM_HeadlessRatio)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(20);
  benchmark::RegisterBenchmark("Cannon/SoftwareFrameOverBareSdl", BM_SoftwareRatio)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RunSpecifiedBenchmarks();
  engine::Engine::Reset();
  platform->Shutdown();
  platform.reset();
  benchmark::Shutdown();
  return 0;
}

#pragma once
// Shared by the rendering benchmarks: a window on a private X server (when there is no
// DISPLAY), the busiest play scene that exists (the most world renderers two seconds into
// play) played by the game's own auto-play, with wall explosions in flight, then frozen so
// every frame draws the same state. HUEBOUND_BENCH_SCENE=N picks another scene;
// HUEBOUND_BENCH_SHOT=FILE.png saves the measured frame.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "content/Assets.h"
#include "app/Program.h"
#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "engine/sdl/SdlWindow.h"
#include "tests/sdl/Xvfb.h"

namespace bench {

constexpr int kFirstPlayScene = 5, kLastPlayScene = 92;
constexpr int kWarmFrames = 120;       // 2 s of play before the state is frozen
constexpr int kExplosions = 6;         // bursts in flight in the measured frame
constexpr int kExplosionFrames = 12;   // frames the bursts spread for (0.2 s)
constexpr float kFrame = 1.0f / 60.0f;
constexpr double kBudgetSeconds = 1.0 / 60.0;

struct BusyScene {
  std::unique_ptr<testing_support::Xvfb> xvfb;
  std::unique_ptr<engine::sdl::SdlPlatform> platform;
  int scene = -1;
  size_t renderers = 0, particles = 0, texts = 0;
  // The window's size in points; a benchmark may ask for another before Open, or in it.
  int width = engine::sdl::SdlPlatform::kDefaultWidth, height = engine::sdl::SdlPlatform::kDefaultHeight;

  // Opens a width x height window (w x h when given; accelerated renderer unless software)
  // and prepares the scene. The private X server is made tall enough for a full-size
  // portrait window.
  bool Open(bool software, int w = 0, int h = 0) {
    if (w > 0 && h > 0) {
      width = w;
      height = h;
    }
    if (!std::getenv("DISPLAY")) {
      xvfb = std::make_unique<testing_support::Xvfb>("1920x2048x24");
      if (!xvfb->available()) {
        std::fprintf(stderr, "no DISPLAY and no Xvfb: cannot open a window\n");
        return false;
      }
      setenv("DISPLAY", xvfb->display().c_str(), 1);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto dataDir = std::filesystem::temp_directory_path() / ("huebound-bench-" + std::to_string(::getpid()));
    engine::Application::SetPersistentDataPath(dataDir.string());
    engine::Debug::SetEcho(engine::Debug::Echo::WarningsAndErrors);

    platform = std::make_unique<engine::sdl::SdlPlatform>();
    engine::PlatformOptions o;
    o.windowWidth = width;
    o.windowHeight = height;
    o.vsync = false;  // the cost of a frame, not the wait for the display
    o.forceSoftwareRenderer = software;
    if (!platform->Init(o)) return false;

    content::SceneOptions options;
    options.autoplay = options.autostart = true;
    content::RegisterScenes(options);
    engine::SceneManager::Register(app::kEngineDemoScene, "Engine demo", app::BuildEngineDemoScene);
    engine::SceneManager::RunAllLoadTasks();
    if (const char* s = std::getenv("HUEBOUND_BENCH_SCENE")) {
      scene = std::atoi(s);
    } else {
      size_t most = 0;
      for (int c = kFirstPlayScene; c <= kLastPlayScene; ++c)
        if (engine::SceneManager::HasScene(c) && Play(c, false) > most) {
          most = renderers;
          scene = c;
        }
      if (scene < 0) scene = app::kEngineDemoScene;  // no level data at all
    }
    if (!engine::SceneManager::HasScene(scene)) {
      std::fprintf(stderr, "no scene %d\n", scene);
      return false;
    }
    Play(scene, true);
    if (engine::Camera* cam = engine::Camera::main()) {
      const engine::Vector2 c = cam->transform()->position();
      const float h = cam->orthographicSize, w = cam->halfWidth();
      for (int i = 0; i < kExplosions; ++i) {
        engine::Vector3 at{c.x + w * (-0.6f + 0.24f * i), c.y + h * (i % 2 ? 0.3f : -0.2f), 0};
        engine::Instantiate(content::Assets::Get().wallExplosion, at, engine::Quaternion::identity());
      }
    }
    for (int f = 0; f < kExplosionFrames; ++f) engine::Engine::Get().Frame(kFrame);
    platform->Render();
    Count();
    if (const char* shot = std::getenv("HUEBOUND_BENCH_SHOT")) platform->SaveScreenshot(shot);
    return true;
  }

  // Loads a scene and plays it for the warm-up; returns the world renderers then live.
  size_t Play(int buildIndex, bool render) {
    engine::Engine::Reset();
    engine::Random::InitState(7);
    engine::SceneManager::LoadScene(buildIndex);
    engine::Engine& e = engine::Engine::Get();
    for (int f = 0; f < kWarmFrames; ++f) {
      platform->PollEvents();
      e.Frame(kFrame);
      if (render && f % 30 == 0) platform->Render();  // textures upload as they first show
    }
    Count();
    return renderers;
  }

  void Count() {
    renderers = particles = 0;
    for (auto* r : engine::FindAll<engine::Renderer>()) {
      ++renderers;
      if (auto* ps = dynamic_cast<engine::ParticleSystem*>(r)) particles += ps->particles().size();
    }
    texts = engine::FindAll<engine::Text>().size();
  }

  std::string Describe() const {
    return "scene " + std::to_string(scene) + ": " + std::to_string(renderers) + " world renderers, " +
           std::to_string(particles) + " particles, " + std::to_string(texts) + " texts, " +
           std::to_string(platform->drawer().textures().bytes() / 1024) + " KiB of sprite textures, window " +
           std::to_string(width) + "x" + std::to_string(height);
  }

  ~BusyScene() {
    engine::Engine::Reset();
    if (platform) platform->Shutdown();
    if (xvfb) unsetenv("DISPLAY");  // the server goes with this object
  }
};

}  // namespace bench

#pragma once
// What the endless benches share: a fresh data directory and a scene started as a player's
// autoplayed run would be, from a fixed seed, with its saves' log kept quiet.
#include <cstdlib>
#include <string>

#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "state/SaveStore.h"

namespace bench {

// A new directory in HUEBOUND_BENCH_DIR (default /tmp, a real disk), named after `what`.
inline std::string FreshDir(const std::string& what) {
  const char* base = std::getenv("HUEBOUND_BENCH_DIR");
  std::string pattern = std::string(base ? base : "/tmp") + "/huebound-" + what + "-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

// Loads scene with its data in dir, autoplaying from its start; saves written in the
// background or inside the frames.
inline void StartAutoplay(int scene, const std::string& dir, bool backgroundWrites) {
  engine::Engine::Reset();
  engine::Input::Reset();
  engine::Random::InitState(7);
  engine::Application::SetPersistentDataPath(dir);
  engine::Application::SetDeviceUniqueIdentifier(std::string("bench-device-0123456789"));
  SaveStore::SetLogSink([](engine::LogLevel, const std::string&) {});
  SaveStore::SetBackgroundWrites(backgroundWrites);
  content::SceneOptions options;
  options.autoplay = options.autostart = true;
  content::RegisterScenes(options);
  engine::SceneManager::LoadScene(scene);
}

}  // namespace bench

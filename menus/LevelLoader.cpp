/*
 * Start launches a coroutine that begins loading the home scene and then wakes once a frame to
 * move the bar until the load is done.
 */
#include "menus/LevelLoader.h"

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "state/SceneIndex.h"

void LevelLoader::Start() { StartCoroutine(LoadAsynchronously()); }

engine::Routine LevelLoader::LoadAsynchronously() {
  operation = engine::SceneManager::LoadSceneAsync(SceneIndex::home);
  while (!operation->isDone) {
    // Progress 0.45 shows as half a bar; the clamp holds 1.0 / 0.9 at a full one.
    if (slider) slider->SetValue(engine::Mathf::Clamp01(operation->progress / fullAt));
    co_await engine::NextFrame{};
  }
}

#include "menus/LevelLoader.h"

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "state/SceneIndex.h"

void LevelLoader::Start() { StartCoroutine(LoadAsynchronously()); }

engine::Routine LevelLoader::LoadAsynchronously() {
  operation = engine::SceneManager::LoadSceneAsync(SceneIndex::home);
  operation->allowSceneActivation = false;
  // The work goes on at the end of each frame; the opening waits for it and for its moment.
  float shown = 0;
  for (;;) {
    if (slider) slider->SetValue(engine::Mathf::Clamp01(operation->progress / fullAt));
    if (operation->progress >= 1.0f && shown >= shownSeconds) break;
    co_await engine::NextFrame{};
    shown += engine::Time::unscaledDeltaTime;
  }
  for (float t = 0; t < fadeSeconds; t += engine::Time::unscaledDeltaTime) {
    if (fade) fade->alpha = 1.0f - t / fadeSeconds;
    co_await engine::NextFrame{};
  }
  if (fade) fade->alpha = 0;
  operation->allowSceneActivation = true;
  while (!operation->isDone) co_await engine::NextFrame{};
}

#include "menus/LevelLoader.h"

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "state/SceneIndex.h"

void LevelLoader::Start() { StartCoroutine(LoadAsynchronously()); }

engine::Routine LevelLoader::LoadAsynchronously() {
  operation = engine::SceneManager::LoadSceneAsync(SceneIndex::home);
  // While the load is quick, home follows in the very frame its work is done (the engine
  // ends this scene then, and this routine with it).
  operation->allowSceneActivation = true;
  float shown = 0;
  auto showProgress = [this] {
    if (slider) slider->SetValue(engine::Mathf::Clamp01(operation->progress / fullAt));
  };
  for (showProgress(); shown < quickSeconds; showProgress()) {
    co_await engine::NextFrame{};
    shown += engine::Time::unscaledDeltaTime;
  }
  // The opening has been seen: it stays for its moment, whole, and fades out before home.
  operation->allowSceneActivation = false;
  for (;;) {
    showProgress();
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

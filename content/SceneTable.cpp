#include "content/scenes/Scenes.h"

#include "engine/core/Scene.h"

namespace content {

void RegisterScenes() {
  using engine::SceneManager;
  SceneManager::Register(0, "Opening", BuildOpeningScene);
  static const char* kMenus[] = {"Home", "Store", "Normal levels", "Endless levels"};
  for (int i = 1; i <= 4; ++i) SceneManager::Register(i, kMenus[i - 1], BuildMenuScene);
  static const char* kEndless[] = {"Endless jump", "Endless in-box", "Endless cannon", "Endless fall"};
  for (int i = 5; i <= 8; ++i)
    if (HasPlayScene(i)) SceneManager::Register(i, kEndless[i - 5], BuildPlayScene);
  for (int i = 9; i <= 92; ++i)
    if (HasPlayScene(i)) SceneManager::Register(i, "Level " + std::to_string(i - 8), BuildPlayScene);
  SceneManager::Register(kEngineDemoScene, "Engine demo", BuildEngineDemoScene);
}

}  // namespace content

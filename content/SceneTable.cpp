/*
 * Fills the scene manager's table, tying each build index to a name and a builder that receives
 * the given switches. Menu scenes are registered over their whole range, play scenes only where
 * HasPlayScene accepts the index.
 */
#include "content/scenes/Scenes.h"

#include "content/Replays.h"
#include "engine/core/Scene.h"
#include "state/Game.h"
#include "state/SceneIndex.h"

namespace content {

void RegisterScenes(const SceneOptions& options) {
  using engine::SceneManager;
  // A replay registers its own run's switches for as long as it plays.
  if (!ReplayPlaying()) NoteSceneOptions(options);
  RecordRuns();
  // Both lambdas hold options by value, so a builder can run after RegisterScenes has returned.
  auto with = [options](void (*build)(engine::Scene&, const SceneOptions&)) {
    return [options, build](engine::Scene& scene) { build(scene, options); };
  };
  SceneManager::Register(SceneIndex::opening, "Opening", with(BuildOpeningScene));
  // Entries follow the build indices from home to lastMenu; a menu added to that range needs its
  // name here, at the same position.
  static const char* kMenus[] = {"Home", "Store", "Normal levels", "Endless levels"};
  for (int i = SceneIndex::home; i <= SceneIndex::lastMenu; ++i)
    SceneManager::Register(i, kMenus[i - SceneIndex::home],
                           with(i == SceneIndex::store ? BuildStoreScene : BuildMenuScene));
  static const char* kEndless[] = {"Endless jump", "Endless in-box", "Endless cannon", "Endless fall"};
  for (int i = SceneIndex::endlessJump; i <= SceneIndex::endlessFall; ++i)
    if (HasPlayScene(i)) SceneManager::Register(i, kEndless[i - SceneIndex::endlessJump], with(BuildPlayScene));
  for (int i = SceneIndex::firstLevel; i <= SceneIndex::lastLevel; ++i)
    if (HasPlayScene(i))
      SceneManager::Register(i, "Level " + std::to_string(i - Game::startNoramlSceneNo), with(BuildPlayScene));
}

}  // namespace content

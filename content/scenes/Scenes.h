#pragma once
// Scene builders by build index. Each builds every object of its scene by code.
//   0       opening scene (loader)                      BuildOpeningScene
//   1, 3, 4 home, normal-level select, endless select    BuildMenuScene
//   2       store                                       BuildStoreScene
//   5..8    endless jump, in-box, cannon, fall           BuildPlayScene
//   9..92   numbered level N at index N + 8              BuildPlayScene
// Every builder takes the run's options, handed over once to RegisterScenes.
#include <string>

#include "content/scenes/SceneOptions.h"
#include "engine/core/Scene.h"

namespace content {

// Registers every scene of the game with the engine's scene table, each built with these
// options.
void RegisterScenes(const SceneOptions& options = {});

void BuildOpeningScene(engine::Scene& scene, const SceneOptions& options = {});
void BuildMenuScene(engine::Scene& scene, const SceneOptions& options = {});
void BuildStoreScene(engine::Scene& scene, const SceneOptions& options = {});
// False when no level data exists for that build index (the scene is then not registered).
bool HasPlayScene(int buildIndex);
// Why the level data of a play scene does not load (the level error line), or "" when it
// loads or there is none. A scene whose data does not load returns to its select screen.
std::string LevelLoadError(int buildIndex);
void BuildPlayScene(engine::Scene& scene, const SceneOptions& options = {});

// One line for the end of a headless run: "won", "lost", "continue" (the continue offer is
// waiting) or "playing", then the score, e.g. "won score 45". Empty in menu scenes.
std::string DescribeOutcome();
// Whether a play scene shows its result ("won" or "lost" above), for a look every frame
// without making the line.
bool ResultShown();

}  // namespace content

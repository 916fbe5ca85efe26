#pragma once
// The screens every play scene shares, built by code: the UiManager object (in-game music
// and the controllers' sounds) with the pause menu, the in-game canvas with its animator
// (header with score and progress bar, continue panel) and the mixed-colour hint, the win
// and lose screens with their result panel and stars, and the tap-to-start control that resumes play after the scene start and after an
// accepted continue. The play-scene builder calls BuildPlayScreens once per scene, after
// AddPersistentObjects.
#include "content/scenes/SceneOptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

class UiManager;
class InGameCanvas;

namespace content {

struct PlayScreens {
  UiManager* uiManager = nullptr;
  InGameCanvas* inGameCanvas = nullptr;
  engine::GameObject* canvas = nullptr;      // the in-game canvas (header, continue panel)
  engine::GameObject* tapToStart = nullptr;  // full-screen control that starts play
};

// The canvas sorting orders, so the play builder can put its own canvases (the colour
// buttons) between the world and these screens.
constexpr int kInGameCanvasOrder = 10;
constexpr int kResultCanvasOrder = 20;
constexpr int kTapToStartOrder = 30;

PlayScreens BuildPlayScreens(engine::Scene& scene, const SceneOptions& options = {});

// A colour button pressed while the tap-to-start control waits starts play as a tap on the
// control would, so the press both starts and colours the ball (a pointer pressing a
// colour button through the control is handed on to it). True when play was waiting.
bool StartFromColourPress(engine::GameObject* tapToStart);

}  // namespace content

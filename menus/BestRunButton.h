#pragma once
// BestRunButton: the level select's way to the best run kept of the level last played. As
// it starts (the player's progress loaded by then) it asks which level that is and whether
// a run of it is kept, and hides itself when none is; a press plays that run. The builder
// hands over the questions and the playing, which live with the replays above this folder.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

class BestRunButton : public engine::Component {
 public:
  std::function<int()> sceneNow;           // the build index of the level last played, or 0
  std::function<bool(int scene)> kept;     // a best run of that scene is kept
  std::function<void(int scene)> play;     // plays it
  std::function<std::string(int scene)> caption;
  engine::Ref<engine::Text> label;         // the button's own label

  int scene = 0;  // the one it plays, chosen at Start

  void Start() override;
  void Press();
};

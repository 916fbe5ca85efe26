#pragma once
// inGameSlider: the in-game progress bar, the share of the run's hits already made as a
// bar and as a percentage label. Needs a Slider on its object and a Text on it or a
// child, and a Level in the scene.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Level;

class inGameSlider : public engine::Component {
 public:
  engine::Ref<Level> level;
  int allHits = 0;     // hits the run needs, taken at start-up
  float progress = 0;  // 0 to 1

  void Start() override;
  void Update() override;
};

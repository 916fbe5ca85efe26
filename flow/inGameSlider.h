#pragma once
// inGameSlider: the in-game progress bar, the share of the run's hits already made as a
// bar and as a percentage label, and in a fall level the breaks still to make in words on a
// caption. Needs a Slider on its object and a Text on it or a child, and a Level in the
// scene.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

class Level;

class inGameSlider : public engine::Component {
 public:
  engine::Ref<Level> level;
  int allHits = 0;     // hits the run needs, taken at start-up
  float progress = 0;  // 0 to 1
  // Says what a fall level's bar counts, breaks still to make: a wide wall's first bounce
  // scores and only frames it, so the score may rise while the bar waits. May be none;
  // left empty in the other modes.
  engine::Ref<engine::Text> caption;

  // The caption for this many hits still to make.
  static std::string Caption(int remaining);

  void Start() override;
  void Update() override;

 private:
  // Weak: the bar and label of this object, found at first use.
  engine::Ref<engine::Slider> slider_;
  engine::Ref<engine::Text> label_;
  int shownPercent_ = -1;  // what the label says, so it is formatted only when that changes
  int shownRemaining_ = -1;  // what the caption says, likewise
};

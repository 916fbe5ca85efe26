#pragma once
// ScoreText: the in-game score label, the run's score in whole numbers grouped by the
// locale. Needs a Text on its object.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

class ScoreText : public engine::Component {
 public:
  void Update() override;

 private:
  engine::Ref<engine::Text> label_;  // weak: the Text on this object, found at first use
  long long shownScore_ = 0;         // what the label says, so it is formatted only on a change
};

#pragma once
// ScoreText: the in-game score label, the run's score in whole numbers grouped by the
// locale. Needs a Text on its object.
#include "engine/core/Component.h"

class ScoreText : public engine::Component {
 public:
  void Update() override;
};

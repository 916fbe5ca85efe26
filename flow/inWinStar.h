#pragma once
// inWinStar: colours one of the result screen's three star icons by the colour mode just
// played: white up to the colour mode, black beyond it, all red after the swapping mode.
// Needs an Image on its object.
#include "engine/core/Component.h"

class inWinStar : public engine::Component {
 public:
  int starLevel = 1;  // the star's rank, 1 to 3

  void Start() override;
};

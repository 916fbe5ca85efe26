#pragma once
// EndlessButtons: one on each game mode's button of the endless select; at start-up it
// writes the mode's highest score ("n0") into the Text of the button's child 2.
#include "engine/core/Component.h"

class EndlessButtons : public engine::Component {
 public:
  int gameMode = 1;  // 1 jump, 2 in-box, 3 cannon, 4 fall

  void Start() override;
};

#pragma once
// HighestScore: a label for the stored highest endless score of one game mode, filled at
// start-up. Needs a Text on its object.
#include "engine/core/Component.h"

class HighestScore : public engine::Component {
 public:
  int gameMode = 1;  // 1 jump, 2 in-box, 3 cannon, 4 fall

  void Start() override { start(); }

 private:
  void start();
};

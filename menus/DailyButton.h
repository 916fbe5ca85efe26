#pragma once
// DailyButton: one on each game mode's daily entry of the endless select. At start-up it
// writes the mode's best of today ("n0") into the Text of its child 1; Play starts today's
// daily run of the mode, whose scene the caller's load opens (UiManager's LoadEndless...).
// DailyStatus: on the line over the daily entries, says the date, the streak and the time
// until the next daily run, again every frame as the time runs down.
#include <functional>

#include "engine/core/Component.h"

class DailyButton : public engine::Component {
 public:
  int gameMode = 1;  // 1 jump, 2 in-box, 3 cannon, 4 fall
  std::function<void()> loadScene;  // opens the mode's endless scene

  void Start() override;
  void Play();
};

class DailyStatus : public engine::Component {
 public:
  void Update() override;
};

#pragma once
// EndlessInterface: plays the endless select's first-visit hint once, ever: the cleared
// flag is saved at once. Needs an Animator with the trigger "hintIn" on its object.
#include "engine/core/Component.h"

class EndlessInterface : public engine::Component {
 public:
  void Start() override;
};

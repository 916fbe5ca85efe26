#pragma once
// NormalInterface: plays the level select's first-visit hint once, ever: the cleared flag
// is saved at once. Needs an Animator with the trigger "hintIn" on its object.
#include "engine/core/Component.h"

class NormalInterface : public engine::Component {
 public:
  void Start() override;
};

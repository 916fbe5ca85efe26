#pragma once
// Face: the price tag on a ball-face template, read by the store's face buttons from the
// copy they show. Needs nothing on its object; owns nothing.
#include "engine/core/Component.h"

class Face : public engine::Component {
 public:
  int cost = 0;  // coins
};

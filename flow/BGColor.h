#pragma once
// BGColor: a marker on background objects; it has no fields and does nothing.
#include "engine/core/Component.h"

class BGColor : public engine::Component {
 public:
  void Start() override {}
  void Update() override {}
};

#pragma once
// CameraScript: at start-up, sizes its object to the view of the camera on the same object:
// (10/9 of the orthographic size, twice it, 0), a backdrop that fills the view.
#include "engine/core/Component.h"

class CameraScript : public engine::Component {
 public:
  // The single-precision value of 10/9, the view's width per unit of orthographic size.
  static constexpr float widthPerSize = 1.1111112f;

  void Start() override;
};

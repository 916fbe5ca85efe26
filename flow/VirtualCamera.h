#pragma once
// VirtualCamera: lets the scene stop the follow camera on its object (bound to a scene
// event, called by no code).
#include "engine/core/Component.h"

class VirtualCamera : public engine::Component {
 public:
  void StopCameraFollow();
};

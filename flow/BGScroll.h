#pragma once
// BGScroll: scrolls a repeating background with its object's world position, so a layer
// riding on the camera shows the camera's motion (the texture offset is the position over
// the world scale). Needs a Renderer on its object, normally a tiled SpriteRenderer.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Render.h"

class BGScroll : public engine::Component {
 public:
  engine::Ref<engine::Renderer> material;  // whose material this writes, taken at start-up

  void Start() override;
  // After the follow camera's LateUpdate (the camera is built before its layers), so the
  // offset matches where the layer is drawn this frame.
  void LateUpdate() override;
};

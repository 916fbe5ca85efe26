#pragma once
// BGScroll: ties a background's texture offset to the background's world position, so its
// pattern scrolls as the object moves. Needs a Renderer on its object; writes only to that
// renderer's material.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Render.h"

class BGScroll : public engine::Component {
 public:
  engine::Ref<engine::Renderer> material;  // the renderer whose material scrolls

  void Start() override;
  void Update() override;
};

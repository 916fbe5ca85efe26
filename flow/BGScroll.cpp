/*
 * Start looks up the renderer once; LateUpdate then overwrites its texture offset, position 5 at
 * scale 20 giving 0.25.
 */
#include "flow/BGScroll.h"

#include "engine/core/Transform.h"

void BGScroll::Start() { material = GetComponent<engine::Renderer>(); }

void BGScroll::LateUpdate() {
  if (!material) return;
  const engine::Vector3 p = transform()->position();
  const engine::Vector3 s = transform()->lossyScale();
  material->material().mainTextureOffset = {p.x / s.x, p.y / s.y};
}

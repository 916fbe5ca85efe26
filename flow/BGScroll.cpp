#include "flow/BGScroll.h"

#include "engine/core/Transform.h"
#include "engine/render/Render.h"

void BGScroll::Start() { material = GetComponent<engine::Renderer>(); }

void BGScroll::LateUpdate() {
  if (!material) return;
  const engine::Vector3 p = transform()->position();
  const engine::Vector3 s = transform()->lossyScale();
  // From where the layer would be had the world never been moved back to the origin, so
  // the pattern does not jump when the world does.
  const engine::WorldOffset moved = engine::WorldShifted();
  auto along = [](double at, double shifted, double size) { return static_cast<float>((at - shifted) / size); };
  material->material().mainTextureOffset = {along(p.x, moved.x, s.x), along(p.y, moved.y, s.y)};
}

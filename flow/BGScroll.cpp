#include "flow/BGScroll.h"

void BGScroll::Start() { material = GetComponent<engine::Renderer>(); }

void BGScroll::Update() {
  engine::Renderer* r = material.get();
  if (!r) return;
  const engine::Vector3 p = transform()->position();
  const engine::Vector3 s = transform()->lossyScale();
  r->material().mainTextureOffset = {p.x / s.x, p.y / s.y};
}

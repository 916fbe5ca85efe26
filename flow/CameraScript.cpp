/*
 * Start sizes the object once, so a later change of orthographicSize leaves the scale alone.
 */
#include "flow/CameraScript.h"

#include "engine/render/Render.h"

void CameraScript::Start() {
  auto* camera = GetComponent<engine::Camera>();
  if (!camera) return;
  const float s = camera->orthographicSize;
  transform()->SetLocalScale({widthPerSize * s, 2 * s, 0});
}

/*
 * Clears the follow camera's target; without that component, nothing happens.
 */
#include "flow/VirtualCamera.h"

#include "engine/render/Render.h"

void VirtualCamera::StopCameraFollow() {
  if (auto* follow = GetComponent<engine::FollowCamera>()) follow->SetFollow(nullptr);
}

/*
 * Triggers the hint while the first-visit flag stands, then clears the flag, even without an
 * Animator.
 */
#include "menus/NormalInterface.h"

#include "engine/ui/UI.h"
#include "state/Game.h"

void NormalInterface::Start() {
  if (!Game::isFirstTimeNormal) return;
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("hintIn");
  Game::SetFirstTimeNormal();
}

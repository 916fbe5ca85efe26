/*
 * Asks for the hint while the first-visit flag stands, then clears the flag, even without an
 * Animator to play it.
 */
#include "menus/EndlessInterface.h"

#include "engine/ui/UI.h"
#include "state/Game.h"

void EndlessInterface::Start() {
  if (!Game::isFirstTimeEndless) return;
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("hintIn");
  Game::SetFirstTimeEndless();
}

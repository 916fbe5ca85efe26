/*
 * Start fixes the scene that Press later plays; an unset callback counts as no level or run.
 */
#include "menus/BestRunButton.h"

#include "engine/core/GameObject.h"

void BestRunButton::Start() {
  scene = sceneNow ? sceneNow() : 0;
  if (scene <= 0 || !kept || !kept(scene)) {
    gameObject()->SetActive(false);
    return;
  }
  if (label && caption) label->text = caption(scene);
}

void BestRunButton::Press() {
  if (scene > 0 && play) play(scene);
}

/*
 * Polls Game::storeFace and rebuilds the copy only on a change.
 */
#include "menus/BuyFacePreview.h"

#include "menus/FaceButton.h"
#include "state/Game.h"

void BuyFacePreview::Update() {
  const int f = Game::storeFace;
  if (f == shown_) return;
  if (face) engine::Destroy(face.get());
  face = nullptr;
  // Recorded before the range check, so a number without a template isn't retried every frame.
  shown_ = f;
  if (f >= 0 && f < static_cast<int>(faceTemplates.size()) && faceTemplates[f])
    face = FaceButton::ShelfCopy(faceTemplates[f], transform());
}

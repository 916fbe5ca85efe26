/*
 * Pages the store by shifting every face button's faceIndex and having it reload its face. Both
 * switches act on the same buttons and share two static flags, set from the indices at start-up
 * and on each press. Update turns the flags into a sprite, and a press reads that sprite back to
 * decide whether to move.
 */
#include "menus/SwitchButtonStore.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "menus/FaceButton.h"
#include "playfield/ExplosionEffect.h"
#include "state/Game.h"

namespace {
constexpr int activeLook = 0;
constexpr int greyedLook = 1;
constexpr int lastFace = Game::noOfFaces - 1;
constexpr int lastPage = lastFace / SwitchButtonStore::facesPerPage;
}  // namespace

const engine::StaticsReset resetSwitchButtonStore(
    [] { SwitchButtonStore::isRightMost = SwitchButtonStore::isLeftMost = false; });

void SwitchButtonStore::Show(int look) {
  auto* img = GetComponent<engine::UIImage>();
  if (img && look < static_cast<int>(buttonSprites.size())) img->sprite = buttonSprites[look];
}

bool SwitchButtonStore::greyed() const {
  auto* img = GetComponent<engine::UIImage>();
  return img && buttonSprites.size() > greyedLook && img->sprite == buttonSprites[greyedLook];
}

void SwitchButtonStore::Start() {
  faceButtons.clear();
  for (FaceButton* b : engine::FindAll<FaceButton>()) faceButtons.emplace_back(b);
  isRightMost = isLeftMost = false;
  Show(activeLook);

  // The store opens on the page of the equipped face, turned silently and at once: the
  // page is worked out, not reached one turn at a time, and a face outside the store opens
  // its nearest page.
  if (isNextButton) {
    // Only the next switch shifts here, since a second shift by the back switch would double the
    // move. With enough pages, face 20 gives page 20 / 9 = 2, adding 18 to each index.
    const int page = std::clamp(std::max(Game::currentFace(), 0) / facesPerPage, 0, lastPage);
    if (page > 0)
      for (auto& b : faceButtons)
        if (b) {
          b->faceIndex += page * facesPerPage;
          b->LoadStoreFace();
        }
  }
  // Both switches run this after their own reset, so the flags hold whichever starts last.
  for (auto& b : faceButtons) {
    if (!b) continue;
    if (b->faceIndex >= lastFace) isRightMost = true;
    if (b->faceIndex <= 0) isLeftMost = true;
  }
}

void SwitchButtonStore::Update() { Show((isNextButton ? isRightMost : isLeftMost) ? greyedLook : activeLook); }

void SwitchButtonStore::NextBackButton() {
  isRightMost = isLeftMost = false;
  // Reads the sprite last shown, not the flags just cleared, so a greyed switch stays put.
  const bool active = !greyed();
  for (auto& b : faceButtons) {
    if (!b) continue;
    if (active) {
      MyFunctions::ExplosionEffect::FaceButton<FaceButton>(b->gameObject());
      b->faceIndex += isNextButton ? facesPerPage : -facesPerPage;
      b->LoadStoreFace();
    }
    // Runs even without a move, so a greyed switch gets its own flag back.
    if (isNextButton && b->faceIndex >= lastFace) isRightMost = true;
    if (!isNextButton && b->faceIndex <= 1) isLeftMost = true;
  }
}

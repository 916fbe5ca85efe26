#include "menus/FaceButton.h"

#include "engine/audio/Audio.h"
#include "engine/core/Transform.h"
#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "flow/eye.h"
#include "flow/UiManager.h"
#include "menus/Face.h"
#include "state/Game.h"
#include "engine/ui/Translate.h"

namespace {
constexpr int ownedLook = 0;
constexpr int lockedLook = 1;
constexpr int selectedLook = 2;
constexpr int lockedMarkChild = 1;
}  // namespace

void FaceButton::Start() {
  game = engine::FindFirst<Game>();
  uiManager = engine::FindFirst<UiManager>();
  LoadStoreFace();
}

void FaceButton::LoadStoreFace() {
  if (face) engine::Destroy(face.get());
  face = nullptr;
  if (faceIndex < 0 || faceIndex >= static_cast<int>(faceTemplates.size()) || !faceTemplates[faceIndex]) return;
  face = ShelfCopy(faceTemplates[faceIndex], transform());
}

engine::GameObject* FaceButton::ShelfCopy(const engine::PrefabPtr& faceTemplate, engine::Transform* parent) {
  engine::GameObject* copy = engine::Instantiate(faceTemplate, parent);
  engine::Transform* t = copy->transform();
  t->SetLocalScale(t->localScale() * faceScale);
  t->SetLocalPosition(t->localPosition() * faceScale);
  // The eyes look about only in play; on a shop's shelf they stay at rest.
  for (eye* e : copy->GetComponentsInChildren<eye>(true)) e->SetEnabled(false);
  return copy;
}

bool FaceButton::owned() const {
  // A saved face list may be shorter than the faces there are: what it lacks is not owned.
  return faceIndex >= 0 && faceIndex < static_cast<int>(Game::faces.size()) && Game::faces[faceIndex];
}

int FaceButton::cost() const {
  if (!face) return -1;
  const Face* tag = face->GetComponent<Face>();
  return tag ? tag->cost : -1;
}

void FaceButton::Update() {
  auto* image = GetComponent<engine::UIImage>();
  auto* label = gameObject()->GetComponentInChildren<engine::Text>(true);
  engine::Transform* mark = transform()->GetChild(lockedMarkChild);
  auto look = [&](int i) {
    if (image && i < static_cast<int>(BallSprites.size())) image->sprite = BallSprites[i];
  };
  if (owned()) {
    if (mark && mark->gameObject()->activeSelf()) mark->gameObject()->SetActive(false);
    const bool selected = faceIndex == Game::currentFace();
    look(selected ? selectedLook : ownedLook);
    // TRANSLATORS: the store, on a face's strip: the face worn, or one bought; about 10
    // characters in small type.
    if (label) label->text = selected ? engine::tr("Selected") : engine::tr("Unlocked");
    return;
  }
  look(lockedLook);
  if (mark && !mark->gameObject()->activeSelf()) mark->gameObject()->SetActive(true);
  if (label) label->text = NumberFormat::N0(static_cast<long long>(cost()));
}

void FaceButton::PressFace() {
  if (uiManager && uiManager->buttonSound)
    engine::AudioSource::PlayClipAtPoint(uiManager->buttonSound, engine::Vector3{});
  if (owned()) {
    // No redraw is needed here: the next Update of each button compares its faceIndex with the new
    // current face.
    Game::currentFace(faceIndex);
    return;
  }
  const int price = cost();
  if (price < 0 || !uiManager) return;  // nothing shown to sell
  // Both are set before the screen opens, since CostMessage takes the price and the shortfall from
  // storeCost.
  Game::storeCost = price;
  Game::storeFace = faceIndex;
  uiManager->ActiveBuyScreen();
}

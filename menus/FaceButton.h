#pragma once
// FaceButton: one slot of the store's page of nine faces. It shows a copy of its face (at
// the canvas's scale, its eyes still) and, each frame, the face's state: "Selected" for the
// equipped face, "Unlocked" for another owned one, the price for a locked one. A press
// equips an owned face or opens the buy panel (or the not-enough-coins panel) for a locked
// one. Needs on its object: a UIImage (its look), a Text on itself or a child, and a child
// at position 1 shown only while the face is locked. Owns the face copy it shows.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

class Game;
class UiManager;

class FaceButton : public engine::Component {
 public:
  // A face template is drawn at 1 m a ball; on the canvas a ball is this many canvas units
  // across, so the copy's scale and offset are multiplied by it.
  static constexpr float faceScale = 180.77f;

  std::vector<engine::SpritePtr> BallSprites;  // [0] owned, [1] locked, [2] selected
  engine::PrefabPtr explosionTemplate;         // spawned over the button as the page turns
  int faceIndex = 0;                           // the face shown, 0 to 26
  std::vector<engine::PrefabPtr> faceTemplates;  // the 27 faces by number, each with a Face
  engine::Ref<engine::GameObject> face;        // the copy shown now (owned, as a child)
  engine::Ref<Game> game;                      // the surviving Game; read by nothing
  engine::Ref<UiManager> uiManager;            // the scene's UiManager

  void Start() override;
  void Update() override;

  // Replaces the face copy by one of faceTemplates[faceIndex], its eyes switched off.
  void LoadStoreFace();
  // A copy of a face as the store shows one, a child of `parent` drawn on a ball of
  // faceScale canvas units there, its eyes at rest.
  static engine::GameObject* ShelfCopy(const engine::PrefabPtr& faceTemplate, engine::Transform* parent);
  void PressFace();

  // The price of the face shown (its copy's Face), or -1 without one.
  int cost() const;

 private:
  bool owned() const;
};

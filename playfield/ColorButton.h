#pragma once
// ColorButton: an on-screen colour button. A press counts its code (+2) once into the
// ball's running sum, so buttons held together mix; the ball keeps the mix after release.
// Needs a SpriteRenderer (or nothing to show) on its object and a Ball in the scene; the
// scene binds its press to ChangeBallSprite and its release to ReleaseOneButton and the
// ball's ReleaseAllColorButtons. It follows the player's settings while it runs: a key
// bound or the hand changed on the settings screen (from the pause menu) applies at once.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

class Ball;

class ColorButton : public engine::Component {
 public:
  // Press feedback: the button grows by this factor while held.
  static constexpr float kPressScale = 1.15f;

  int Code = 0;  // the button's colour code, set in the scene
  int code() const { return Code; }
  // Stores the value and shows buttonSprites[value].
  void code(int value);

  std::vector<engine::SpritePtr> buttonSprites;  // by colour code
  bool isPressed = false;  // this press is already counted into the ball's sum
  engine::Ref<Ball> ball;
  // Set by the builder: which colour key the button carries (its first code: the key stays
  // with the button when a swapping colour mode deals it another colour), and its place in
  // the row for a right-handed player (local x, metres), mirrored for a left-handed one.
  int keySeat = 0;
  float rowX = 0;
  // Where it sits when a touch screen is wider than tall (a tablet or a phone on its side):
  // the row leaves the bottom edge for the two sides, where the thumbs of the hands holding
  // the screen are, and grows. `side` is -1 (left) or 1 (right) for a right-handed player,
  // mirrored for a left-handed one, 0 to stay in the row; `sideRank` counts the seats up
  // from the lowest.
  int side = 0;
  int sideRank = 0;
  static constexpr float kSideScale = 1.6f;
  bool atSide() const { return atSide_; }

  // Takes the colour key and the side of the row from the player's settings.
  void ApplySettings();

  void Start() override;
  void Update() override;
  void LateUpdate() override;  // after the row's bottom-edge anchor
  void ChangeBallSprite();
  void ReleaseOneButton();

 private:
  unsigned settingsSeen_ = 0;  // PlayerSettings::changes() when last applied
  bool atSide_ = false;
};

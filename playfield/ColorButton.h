#pragma once
// ColorButton: an on-screen colour button. A press counts its code (+2) once into the
// ball's running sum, so buttons held together mix; the ball keeps the mix after release.
// Needs a SpriteRenderer (or nothing to show) on its object and a Ball in the scene; the
// scene binds its press to ChangeBallSprite and its release to ReleaseOneButton and the
// ball's ReleaseAllColorButtons.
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

  void Start() override;
  void ChangeBallSprite();
  void ReleaseOneButton();
};

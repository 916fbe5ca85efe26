#pragma once
// eye: moves an eye of a ball face a little from its rest place, so the face looks where
// the scene's mode controller says the ball is heading (the Level's lookDirection: the
// target wall, the fall's motion, away from the target after a reversed in-box launch). It
// stays put in the menus, in a scene without a controller or where the controller names no
// direction (cannon mode), and whenever play has not started or has ended. Sits on an eye
// object inside a face; finds the scene's Ball and Level at start-up. Owns nothing.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Ball;
class Level;

class eye : public engine::Component {
 public:
  // Reach as a share of the eye's scale, each chosen within 0 to 0.2 (not clamped).
  float xMax = 0.05f;  // simple mode: horizontal reach, times the world scale x
  float yMax = 0.05f;  // simple mode: vertical reach, times the world scale y
  bool details = false;  // detailed mode: a limit per side, times the local scale
  float xP = 0.05f;  // right
  float xN = 0.05f;  // left
  float yP = 0.05f;  // up
  float yN = 0.05f;  // down

  engine::Ref<Level> level;
  engine::Ref<Ball> ball;
  engine::Vector2 wallPosition{};     // the unit look direction of this frame
  engine::Vector3 startingPostion{};  // parent's world position minus the eye's, at start-up
  int sceneIndex = 0;                 // build index the eye started in

  // Detailed mode pushes the eye this far towards the viewer, in front of the face.
  static constexpr float detailsDepth = -2.0f;
  // A look direction this short or shorter counts as none.
  static constexpr float minLookLength = 0.00001f;

  void Start() override;
  void Update() override;
};

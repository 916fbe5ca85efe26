#pragma once
// In-box mode. InBoxBall flies the ball in straight lines, without gravity, inside a closed
// box of walls: after every wall contact it heads for one of the walls farthest from it,
// judges each contact, wears walls down (a framed wall loses its frame, an over-sized one
// shrinks and gains a frame, any other is cleared), and ends the run in win, continue
// offer or loss. Needs on the ball's object Ball, a dynamic Rigidbody2D and a collider, and
// starts disabled (the Ball enables it in in-box levels); needs in the scene a Level, a
// Game, a UiManager, static walls and an OuterFrame that closes the box.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"

#include <optional>

#include "engine/core/Math.h"

class Game;
class Level;
class Ball;
class UiManager;

// The in-box controller's tuning values, as the "inBox" block of a level file gives them
// (InBoxBall's scene-settable fields).
struct InBoxData {
  int hits = 0;
  float minDistanceToReverse = 1.5f;  // metres
};

class InBoxBall : public engine::Component {
 public:
  // Endless starting values.
  static constexpr float kEndlessSpeed = 1.9f;
  static constexpr int kEndlessScoreIncrement = 5;
  static constexpr int kEndlessRandomTargetFactor = 2;
  // Over-sized walls lose this much of their local scale (x and y) per correct contact.
  static constexpr float kShrinkStep = 0.5f;
  // Launch speeds are held to this (m/s). Box2D moves a body at most 2 m per 1/60 s step
  // (120 m/s); at 30 m/s the ball moves at most its radius per step, so no contact is
  // skipped or cut short, and the box is still crossed in about a third of a second.
  static constexpr float kMaxSpeed = 30.0f;
  // The endless slow-downs never take the speed below the speed the run started with: a
  // ball at 0 would stand still and one below 0 would fly away from its target.
  static constexpr float kMinEndlessSpeed = kEndlessSpeed;
  // Below this speed (m/s) a ball in play counts as standing still and is relaunched.
  static constexpr float kStillSpeed = 0.05f;

  int hits = 0;                     // wall contacts in this scene, of either colour
  float minDistanceToReverse = 1.5f;  // metres: a nearer target sends the ball straight away from it
  engine::Ref<Game> game;
  engine::Ref<Level> level;
  engine::Ref<Ball> ball;
  engine::Ref<UiManager> uiManager;
  engine::Collision2D ColliderWall;  // the last wall contact

  // The last launch was reversed by minDistanceToReverse; read by the look direction
  // and the target mark.
  static inline bool isOppositeDirection = false;

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  // The tuning values of a level file.
  void Apply(const InBoxData& data);
  // What a touch of the outer frame does: re-aim at a far wall and relaunch.
  void Relaunch();
  // The eye looks from `eye` the way the ball flies: towards its target, or straight away
  // from it after a reversed launch; nullopt while there is no target.
  std::optional<engine::Vector2> LookDirection(engine::Vector3 eye) const;

  void StartEndless();
  void CorrectColorFramed();
  void CorrectColorSized();
  void CorrectColorUnFramed();
  void ContinuePlay();
  void Win();
  void Lose();
  void DontLose();
  void FinalLose();
  void ContinueEndless();
  void TargetRandomWall();
  void TargetFarthestWall();
  void SetMoveVelocity();
};

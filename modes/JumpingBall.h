#pragma once
// Jump mode. JumpingBall drives the ball from wall to wall up a column on computed
// ballistic arcs: it picks the next target, launches, judges each wall contact, clears
// walls (numbered: removes them; endless: recycles them to the top), and ends the run in
// win, continue offer or loss. Needs on the ball's object Ball, a dynamic Rigidbody2D and
// a collider, and starts disabled (the Ball enables it in jump levels); needs in the scene
// a Level, a Game, a UiManager and a FollowCamera. DestroyColliderJump sits on a collider
// of the endless jump scene below the view: the ball that reaches it loses, anything else
// (walls left behind) goes to the top of the column.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"

class Game;
class Level;
class Ball;
class Wall;
class UiManager;
namespace engine {
class FollowCamera;
}

// The jump controller's tuning values, as the "jump" block of a level file gives them
// (JumpingBall's scene-settable fields).
struct JumpData {
  int hits = 0;
  float upFactor = 2;
  float maxX = 4, maxY = 4;
  bool checkUpperWall = false;
  float ballToWallOffset = 1;
};

class JumpingBall : public engine::Component {
 public:
  // The gravity of the launch formula, m/s² per unit of gravity scale; the physics
  // world's gravity must match it for the arcs to land.
  static constexpr float kGravity = 9.8f;
  // Gravity scale per unit of ball speed: while hopping, and before the first contact.
  static constexpr float kHopGravityPerSpeed = 0.5f;
  static constexpr float kFirstFallGravityPerSpeed = 0.25f;
  // The upper-wall check lowers upFactor by this much per step.
  static constexpr float kUpFactorStep = 0.1f;
  // Beyond this distance from its target (metres) the camera lets the ball go. The endless
  // column spreads with every contact until hops start farther apart than this, so there
  // only a ball that has fallen past its target is let go.
  static constexpr float kCameraReleaseDistance = 50.0f;
  // The winning ball flies straight up through everything at this speed (m/s).
  static constexpr float kWinRiseSpeed = 30.0f;
  // The finally lost ball drops at this speed (m/s).
  static constexpr float kLoseDropSpeed = 10.0f;
  // Endless recycling: the least sideways and upward offset (metres) from the top wall.
  static constexpr float kRecycleMinX = 3.0f, kRecycleMinY = 3.0f;
  // Endless starting values.
  static constexpr float kEndlessSpeed = 2.5f;
  static constexpr int kEndlessScoreIncrement = 5;
  // Retarget attempts before SetMoveVelocity gives up on a missing target.
  static constexpr int kMaxRetargets = 64;
  // The fastest the ball may fly on a hop (m/s). The physics moves a body at most 2 m in a
  // step, 120 m/s at 60 steps a second, and silently clips anything faster, so an arc
  // launched beyond that falls short. Endless play raises the ball's speed with every
  // contact; past this point a hop keeps its path and takes longer instead (lower gravity,
  // slower launch), and 100 leaves a sixth of the step's reach to spare.
  static constexpr float kMaxHopSpeed = 100.0f;

  int hits = 0;                  // wall contacts in this scene, of either colour
  float upFactor = 2;            // apex of a hop above the target's aim point, metres
  float maxX = 4;                // endless: largest sideways offset of a recycled wall, metres
  float maxY = 4;                // endless: largest upward offset of a recycled wall, metres
  bool checkUpperWall = false;   // lower upFactor so a hop clears the next wall up
  float ballToWallOffset = 1;    // metres below the ball past which a wall counts as passed
  engine::Ref<Game> game;
  engine::Ref<Level> level;
  engine::Ref<Ball> ball;
  engine::Ref<UiManager> uiManager;
  engine::Ref<engine::FollowCamera> followCamera;  // found when first released
  engine::Collision2D ColliderWall;  // the last wall contact

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  // The tuning values of a level file.
  void Apply(const JumpData& data);
  // What a touch of the outer frame does: re-aim at the nearest wall, relaunch, and let the
  // camera follow the ball again.
  void Relaunch();
  // The eye looks from `eye` towards the wall the ball is flying to (its position, not its
  // aim point); nullopt while there is no such wall.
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
  void TargetNearestWall();
  void SetMoveVelocity();
  // The ball reached a kill zone: judged as a wrong wall (offer first, then the final loss).
  void OutOfPlay();

  // The run has been won or finally lost; later contacts are not judged.
  bool runOver() const { return runOver_; }

 private:
  // Puts the ball back over its next target after a continue that no wall caused.
  void ReturnToPlay();
  // Falling, and below the target's aim point: the ball has missed it.
  bool FallenPast(const Wall& target) const;

  bool runOver_ = false;
  bool outOfPlay_ = false;  // the pending loss came from a kill zone, not a wall
};

class DestroyColliderJump : public engine::Component {
 public:
  // Endless recycling of what reaches the kill zone other than the ball: the least sideways
  // and upward offset (metres) from the top wall.
  static constexpr float kMinX = 2.0f, kMinY = 1.0f;

  engine::Ref<JumpingBall> jumpingBall;
  engine::Ref<Level> level;

  // After the Level's start-up, which sets the game mode this reads.
  int executionOrder() const override { return 0; }
  void Start() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

 private:
  void SendToTop(engine::GameObject* other);
};

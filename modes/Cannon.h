#pragma once
// Cannon mode. A fixed Cannon turns towards a wall drawn at random, fires when its barrel
// is on the aim and, from its firing animation, launches the ball along the barrel in a
// straight line without gravity. ProjectileBall, on the ball beside Ball, is the mode's
// controller: it judges each wall contact, puts the ball back into the cannon after a good
// hit, wears the walls down (frame, then size, then the wall in numbered levels) and ends
// the run in win, continue offer or loss; in the endless scene the walls stay and the run
// gets harder with the contacts.
//
// The Cannon's object needs an Animator whose "shoot" trigger plays a firing clip that
// calls SetMoveVelocity when the ball leaves, child 0 (the seat, where the ball rests) and
// child 1 (the muzzle); the barrel runs from the seat to the muzzle. ProjectileBall needs
// on the ball's object Ball, a dynamic Rigidbody2D, a collider and a trail, and starts
// disabled (the Ball enables it in cannon levels); both need a Level, a Game and a
// UiManager in the scene. All references are non-owning.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"

namespace engine {
class Animator;
}
namespace modes {
struct BlockReader;
}
class Game;
class Level;
class Ball;
class UiManager;
class Wall;

// The cannon of a cannon level, as the "cannon" block of a level file gives it:
//   "cannon": {"position": [0, 1], "seat": 0, "muzzle": 1.5, "barrelLength": 1.7}
// The barrel lies along the cannon's own x axis through its position, so a shot leaves
// straight towards the point the cannon aims at; the seat and the muzzle are distances
// along it from the pivot (metres).
struct CannonData {
  engine::Vector2 position{0, 0};  // the pivot the aim is measured from, metres
  float seat = 0;                  // where the ball rests between shots
  float muzzle = 1.5f;             // where the barrel's ray starts; beyond the seat
  float barrelLength = 1.7f;       // the drawn barrel, from the pivot
  // The seat in the world before the cannon first turns (the barrel points along +x).
  engine::Vector2 seatPosition() const { return position + engine::Vector2(seat, 0); }
  // Reads the block's fields and checks them (the reader throws, naming the field).
  void Read(const modes::BlockReader& r);
};

class Cannon : public engine::Component {
 public:
  // The barrel turns at most this many degrees per second per unit of ball speed.
  static constexpr float kTurnRatePerSpeed = 100.0f;
  // Within this many degrees of its aim the cannon fires.
  static constexpr double kFireAngle = 2.0;
  // How far the barrel's ray looks for the target's aim point (metres).
  static constexpr float kAimRayLength = 10.0f;
  // The firing clip plays at this many times the ball speed.
  static constexpr float kAnimationSpeedPerSpeed = 1.5f;
  // The ball speed the cannon turns, fires and launches with stays within these bounds. The
  // top keeps a shot within one ball width (1 m) per physics step of 1/60 s, well inside
  // the 2 m a step can carry a body; the bottom keeps a cannon from stalling for good
  // (a clip that never reaches its launch, a ball that never leaves) if the speed a level
  // asks for falls to zero.
  static constexpr float kMinSpeed = 0.1f;
  static constexpr float kMaxSpeed = 60.0f;
  static constexpr const char* kShootTrigger = "shoot";
  static constexpr int kSeatChild = 0, kMuzzleChild = 1;

  bool isShot = false;      // fired; neither turns nor fires until ContinuePlay clears it
  bool stopCannon = false;  // the level is won; never cleared within the scene
  engine::Ref<Game> game;
  engine::Ref<Level> level;
  engine::Ref<Ball> ball;
  engine::Ref<UiManager> uiManager;
  engine::Ref<engine::Animator> animator;
  engine::Quaternion cannonRotation;  // the aimed rotation, recomputed by every RotateToWall

  // After the Level's start-up, which builds the walls this aims at.
  int executionOrder() const override { return 0; }
  void Start() override;
  void Update() override;

  void TargetRandomWall();
  // Aims at the current target and turns one step towards it; returns the aimed rotation.
  engine::Quaternion RotateToWall();
  void ShottingBall();
  // Called by the firing animation at the moment the ball leaves.
  void SetMoveVelocity();

  engine::Transform* seat() const;
  engine::Transform* muzzle() const;
  // From the seat to the muzzle, unit length (zero when they coincide).
  engine::Vector2 barrelDirection() const;
  // Ball::speed within [kMinSpeed, kMaxSpeed].
  static float ShotSpeed();
  // The angle between two rotations in degrees, to well below a thousandth of a degree
  // (the fire test compares it with 2 degrees).
  static double AngleBetween(engine::Quaternion a, engine::Quaternion b);
  // The barrel is on the aim as a rotation: q and -q turn alike.
  static bool SameRotation(engine::Quaternion a, engine::Quaternion b);

 private:
  Wall* Target() const;
};

class ProjectileBall : public engine::Component {
 public:
  // Endless starting values.
  static constexpr int kEndlessScoreIncrement = 5;
  static constexpr float kEndlessSpeed = 2.1f;
  // Over-sized walls lose this much of their local scale (x and y) per good hit.
  static constexpr float kShrinkStep = 0.5f;

  int hits = 0;  // wall contacts in this scene, of either colour
  engine::Ref<Game> game;
  engine::Ref<Level> level;
  engine::Ref<Cannon> cannon;
  engine::Ref<Ball> ball;
  engine::Ref<UiManager> uiManager;
  engine::Collision2D ColliderWall;  // the last wall contact

  void Start() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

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
  // The ball touched the play field's boundary, having missed every wall: back into the
  // cannon, then ContinuePlay.
  void MissedEveryWall();

  // Called by the Cannon as it launches: the shot is in flight until its first contact.
  void Launched() { inFlight_ = true; }
  bool inFlight() const { return inFlight_; }

 private:
  void ReturnToSeat();
  // One judgement per shot: a ball that touches two walls in the same step is judged on
  // the first, and a ball already back in the cannon is not judged at all.
  bool inFlight_ = false;
};

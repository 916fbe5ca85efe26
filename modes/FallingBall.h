#pragma once
// Fall mode. FallingBall lets the ball drop under gravity and keeps rows of walls coming
// below it on a fixed period; it judges each wall contact, clears walls (a frame breaks, a
// wall goes), counts the level's hits down to the win, and ends the run in win, continue
// offer or loss. Needs on the ball's object Ball, a dynamic Rigidbody2D and a collider, and
// starts disabled (the Ball enables it in fall levels); needs in the scene a Level, a Game,
// a UiManager and a FollowCamera. Owns nothing: the walls it spawns belong to the scene.
// DestroyColliderFall sits on a trigger of the fall scenes and removes what reaches it; the
// ball it does not remove but hands to the loss, as a wall of another colour would.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"

class Game;
class Level;
class Ball;
class UiManager;

// A wall the generators copy, as the "fall" block of a level file gives it: its size and
// how the ball bounces off it. Where it goes, how it is turned and whether it has a frame
// are drawn as it is spawned; its body is static, so it stays where it appears.
struct FallWallData {
  engine::Vector2 scale{1, 1};  // as a placed wall's
  float bounciness = 0;         // 0 (the ball stops dead) to 1 (it bounces back as fast)
};

// The fall controller's tuning values (FallingBall's scene-settable fields).
struct FallData {
  int hits = 0;
  std::vector<FallWallData> wallTemplates;
};

class FallingBall : public engine::Component {
 public:
  // Gravity scale per unit of ball speed.
  static constexpr float kGravityPerSpeed = 1.0f / 25.0f;
  // The generator's first row comes this many generation time units after start-up, then
  // one every kRowPeriod units (a unit is 1 / speed seconds of scaled time).
  static constexpr float kFirstRowDelay = 6.0f, kRowPeriod = 4.0f;
  // A row: this many walls, this far apart (metres), its start drawn this far left of the
  // ball and its line this far below it; each wall a little lower again, turned at random.
  static constexpr int kRowWalls = 5;
  static constexpr float kRowSpacing = 3.0f;
  static constexpr float kRowLeftMin = -7.0f, kRowLeftMax = -1.0f;
  static constexpr float kRowBelowMin = -10.0f, kRowBelowMax = -8.0f;
  static constexpr float kRowDropMin = -1.0f, kRowDropMax = 0.0f;
  static constexpr float kRowAngleMin = 3.0f, kRowAngleMax = 350.0f;  // degrees
  // The single-wall generator's reach around the ball (metres) and its angles (degrees).
  static constexpr float kSingleHalfWidth = 8.0f, kSingleBelowMin = -20.0f, kSingleBelowMax = -5.0f;
  static constexpr float kSingleAngle = 90.0f;
  // A drawn frame needs a draw from 0 up to randomTargetFactor above this.
  static constexpr int kFrameDrawAbove = 1;
  // Endless starting values.
  static constexpr float kEndlessSpeed = 1.6f;
  static constexpr int kEndlessScoreIncrement = 5;
  static constexpr int kEndlessRandomTargetFactor = 2;
  static constexpr float kEndlessMass = 20.0f;  // kg
  static constexpr int kEndlessMaxNoOfWalls = 8;
  // Endless progression: the ball loses this much mass (kg) per contact while it weighs
  // more than the floor (compared in double precision, so from 20 kg the steps end at
  // about 0.19999628), and the wall cap grows by one every kHitsPerExtraWall contacts.
  static constexpr float kMassStep = 0.2f;
  static constexpr double kMassFloor = 0.2;
  static constexpr int kHitsPerExtraWall = 20;
  // The fastest the ball may move (m/s). Gravity never lets go of a falling ball, and a
  // ball that misses row after row would soon outrun what a player can follow and, far
  // later, what one physics step can carry (Box2D moves a body at most 2 m a step, 120 m/s
  // at 60 steps a second). At this speed a wall that comes into the ~8 m of view below the
  // ball is still more than 0.8 s away.
  static constexpr float kMaxSpeed = 7.0f;

  int hits = 0;                                  // wall contacts in this scene, of either colour
  std::vector<engine::PrefabPtr> wallTemplates;  // what the generators copy; at least one
  engine::Ref<Game> game;
  engine::Ref<Level> level;
  engine::Ref<Ball> ball;
  engine::Ref<UiManager> uiManager;
  float generationTime = 0.4f;       // seconds: the generator's time unit, 1 / speed
  engine::Collision2D ColliderWall;  // the last wall contact

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  // The tuning values of a level file: the hit count, and a template for each wall, built
  // by the mode table's wall maker.
  void Apply(const FallData& data);
  // The eyes look along the ball's motion.
  std::optional<engine::Vector2> LookDirection() const;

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
  void WallsUnderGenerators();
  void WallsGenerators();

  // The ball reached a kill zone: judged as a contact with a wall of another colour (the
  // continue offer first, then the final loss), with no wall to clear on a continue.
  void LoseToKillZone();

  // The run has been won or finally lost; later contacts are not judged.
  bool runOver() const { return runOver_; }

 private:
  const engine::PrefabPtr& DrawTemplate() const;
  // Spawns a copy of the template at `at`, turned by `degrees`, framed by the level's odds.
  void SpawnWall(const engine::PrefabPtr& tmpl, engine::Vector3 at, float degrees);
  bool runOver_ = false;
};

class DestroyColliderFall : public engine::Component {
 public:
  // After the Level's start-up, which sets the game mode this reads.
  int executionOrder() const override { return 0; }
  void Start() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

 private:
  void Remove(engine::GameObject* other);
};

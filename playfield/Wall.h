#pragma once
// Walls and their companions. A Wall is a coloured target: it takes a random colour by
// the level's colour mode, counts the live walls and measures its aim point's distance to
// the ball. Needs on its object a SpriteRenderer, a body and collider, child 0 (the frame)
// and child 1 (the aim point). WallFrame keeps child 0 shown exactly while the wall has its
// frame; CornerWall picks which candidate child becomes the aim point; OuterFrame is the
// play field's boundary: a touch runs what the mode controller handed the Level for it
// (jump mode re-aims the ball).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"

class Level;
class Ball;

class Wall;

// A wall's frame flag: reads and writes as a plain bool, and a write that changes it tells
// the wall's WallFrame at once, so no wall has to look at its flag every frame.
class FrameFlag {
 public:
  explicit FrameFlag(Wall* owner) : owner_(owner) {}
  FrameFlag(const FrameFlag&) = delete;
  operator bool() const { return on_; }
  FrameFlag& operator=(bool on);
  FrameFlag& operator=(const FrameFlag& other) { return *this = static_cast<bool>(other); }

 private:
  Wall* owner_;
  bool on_ = false;
};

class Wall : public engine::Component {
 public:
  int code() const { return Code; }
  // Stores the value unchanged and shows wallSprites[value].
  void code(int value);

  std::vector<engine::SpritePtr> wallSprites;  // by colour code
  FrameFlag hasFrame{this};                    // still carries its frame (child 0)
  engine::PrefabPtr explosionTemplate;         // burst of the wall or its frame
  engine::Ref<Level> level;
  engine::Ref<Ball> ball;

  // Live walls: +1 at each start-up, -1 when one is destroyed, 0 when a level is enabled.
  static inline int counter = 0;
  // Goes up whenever any wall's code is set: unchanged, every wall shows what it showed.
  static uint64_t codeChanges() { return CodeChanges; }

  void Start() override;
  void OnDestroy() override;

  void ChangeWallColor();
  void RemoveWallFrame();
  engine::Transform* aimPoint() const;  // child 1
  // From the ball's position to the aim point: straight line, and signed x and y.
  float GetDistanceToBall();
  float GetHorDistanceToBall();
  float GetVerDistanceToBall();

 private:
  engine::Vector2 BallPosition();
  int Code = 0;
  static inline uint64_t CodeChanges = 0;
};

// Follows the flag as it is written, and again whenever it comes back on (enabled or its
// object shown), rather than every frame: a play scene has dozens of walls.
class WallFrame : public engine::Component {
 public:
  void OnEnable() override;
  void Start() override;
  // Shows or hides child 0 by the flag of the Wall on the same object.
  void Follow();
};

class CornerWall : public engine::Component {
 public:
  // Before anything aims at child 1 (the controllers aim from their own start-ups).
  static constexpr int kExecutionOrder = -400;

  bool isRandomTarget = false;
  int mainTarget = 1;  // child index of the aim point when not random

  int executionOrder() const override { return kExecutionOrder; }
  void Start() override;
};

class OuterFrame : public engine::Component {
 public:
  // Solid contacts only: the won ball, whose collider is a trigger, flies out unheeded.
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

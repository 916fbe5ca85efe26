#pragma once
// Ball: the player's ball. Owns its colour code (sprite and trail colour follow it), spawns
// the equipped face as a child, keeps the one mode controller that matches the level and
// removes the others, sets the ball's speed for the scene and offers the hit-judging
// operations the mode controllers call from their contact handlers. Needs on its object a
// SpriteRenderer, a TrailRenderer, a Rigidbody2D with a collider and the mode controllers
// (listed in modeControllers by the scene builder); in the scene a Level and a Game.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"

class Level;
class Game;
class ColorButton;

class Ball : public engine::Component {
 public:
  // The mode controllers hand their own operations to the judging operations as these.
  using passedMethod = std::function<void()>;

  // The neutral colour the ball starts with; also all three primaries mixed.
  static constexpr int kWhite = 6;
  // A wall wider than this (world scale x) counts as over-sized: its first correct hit
  // gives it a frame. Double precision on purpose: a scale stored as the single-precision
  // 1.1f (1.10000002) is over-sized.
  static constexpr double kOverSizedScale = 1.1;

  int code() const { return Code; }
  // Stores min(value, 6) and shows it: sprite and trail colour.
  void code(int value);

  std::vector<engine::SpritePtr> ballSprites;     // by colour code, 7 entries
  std::vector<engine::PrefabPtr> faceTemplates;   // by face number, 27 entries
  engine::PrefabPtr explosionTemplate;            // the ball's burst
  bool isFirstLose = true;
  std::vector<engine::Ref<ColorButton>> colorButtons;
  // The controllers on this object by game mode, one entry per mode the game has; an
  // entry's controller is empty while that mode has none.
  struct ModeController {
    int gameMode = 0;
    engine::Ref<engine::Component> controller;
  };
  std::vector<ModeController> modeControllers;
  engine::Ref<Level> level;
  engine::Ref<Game> game;

  // Process-wide.
  static inline int ballGeneralCode = 0;  // sum of the counted buttons, each code + 2
  static inline float speed = 0;          // current ball speed
  static inline float speedIncrease = 0;  // added to speed on each correct hit
  static inline float tempSpeed = 0;      // speed kept while paused by PlayBall

  void Start() override;

  void SetGameMode();
  void PlayBall(bool play);
  void ReleaseAllColorButtons();
  void GetColliderWallIndex(const engine::Collision2D& contact);
  void AutoPlay(const engine::Collision2D& contact);
  void CorrectColorCheckFrame(const engine::Collision2D& contact, const passedMethod& Framed,
                              const passedMethod& Sized, const passedMethod& UnFramed);
  void CheckWinOrPlay(const passedMethod& Play, const passedMethod& Win);
  void CheckLose(const passedMethod& Lose, const passedMethod& FinalLose);

 private:
  int Code = kWhite;
};

#pragma once
// Level: the one controller of a play scene. Carries the scene's settings (game mode,
// endless or numbered, hit count, target choice width, speed add-ons), builds the list of
// walls the ball may target, prices the run (coins, score step), deals wall colours by
// colour mode, reshuffles the buttons in the swapping mode, points the follow camera and
// hands the continue decision to the mode controller through the operations the controller
// handed it at start-up. Needs a Ball, the walls, the colour buttons and a FollowCamera in
// the scene; owns nothing (all references are non-owning).
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "state/Game.h"

namespace engine {
class FollowCamera;
}
class Ball;
class Wall;
class ColorButton;

class Level : public engine::Component {
 public:
  // Start-ups run in ascending order: after Game (-1000), before the mode controllers, the
  // cannon and the kill zones, which read what this start-up sets.
  static constexpr int kExecutionOrder = -500;

  // Scene settings.
  float speed = 0;          // added to the ball's base speed in this scene
  float speedIncrease = 0;  // added to the per-hit speed growth in this scene
  int gameMode = 0;         // 1 jump, 2 in-box, 3 cannon, 4 fall
  bool isEndless = false;
  int randomTargetFactor = 1;  // how many candidate walls a target is drawn from
  int noOfHits = 0;            // fall mode: correct hits still needed to win
  int maxNoOfWalls = 0;        // fall mode: upper bound of live walls

  // Built at start-up, reordered and pruned by the mode controllers. Entries may go
  // missing when their wall is destroyed; every user checks.
  std::vector<engine::Ref<Wall>> walls;
  int wallSelect = 0;  // index in walls of the current target

  engine::Ref<Ball> ball;
  engine::Ref<engine::FollowCamera> followCamera;
  std::vector<engine::Ref<ColorButton>> colorButtons;

  // What the scene's mode controller hands over at its start-up; each is empty until then,
  // and stays empty in a scene without a controller.
  struct ModeOperations {
    std::function<void()> dontLose;           // the continue: the losing wall taken as a correct hit
    std::function<void()> finalLose;          // the continue declined
    std::function<void()> outerFrameTouched;  // something touched the play field's boundary
    std::function<void()> ballOutOfPlay;      // the ball reached a kill zone: a loss, as a wrong wall
    // Where the ball's eyes look from this world position: towards what the ball is heading
    // for, as a direction (any length); nullopt keeps them where they are.
    std::function<std::optional<engine::Vector2>(engine::Vector3 eye)> lookDirection;
  };
  ModeOperations modeOperations;

  // Coins this scene pays on a win (process-wide; recomputed by every play scene start).
  // Held by Game, whose repeat-win rule cuts it.
  static inline int& levelCoins = Game::levelCoins;

  int executionOrder() const override { return kExecutionOrder; }
  void OnEnable() override;
  void Start() override;
  // Keeps the ball near the origin: past a kilometre out, the world is moved back under it.
  void Update() override;

  // A colour code for a wall, drawn by the colour mode.
  int RandomSelector();
  void ChangeWallsColors();
  void ChangeButtonsColors();
  void VirtualCamera();
  // The continue decision of the screen flow, handed to the scene's mode controller.
  void DontLose();
  void FinalLose();
  // What the progress bar shows: hits still needed (fall) or walls left (other modes).
  int remainingHits();
};

#include "playfield/Level.h"

#include <cmath>

#include "ads/AdManager.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Render.h"
#include "playfield/Arrange.h"
#include "playfield/Ball.h"
#include "playfield/ColorButton.h"
#include "playfield/Wall.h"
#include "state/Game.h"
#include "state/Mode.h"

using MyFunctions::Mode;

namespace {
// Endless scenes start plain: three colours, the base score step and this ball speed.
constexpr int kEndlessScoreIncrement = 5;
constexpr float kEndlessBallSpeed = 2.0f;

// Coins for a win and points per hit grow with the build index B: C x (15 B - 70) coins
// and C x ((B - 8) / 5 + 5) points, C the colour mode.
constexpr int kCoinsPerScene = 15, kCoinsOffset = 70;
constexpr int kScoreLevelsPerStep = 5, kScoreBase = 5;

// A ball this far from the origin (metres, either way) has the world moved back under it,
// in whole steps of this size: an endless run climbs or sinks for as long as it is played,
// and far out a float cannot hold the physics' tolerances (engine::ShiftWorld).
constexpr float kFarFromOrigin = 1024.0f, kOriginStep = 1024.0f;
}  // namespace

void Level::OnEnable() {
  Wall::counter = 0;
  AdManager::counterAds += 1;
  if (isEndless) {
    Game::scoreIncrement = kEndlessScoreIncrement;
    Game::colorMode = Mode::colors3;
    Ball::speed = kEndlessBallSpeed;
  }
}

void Level::Start() {
  engine::Time::timeScale = 0;

  ball = engine::FindFirst<Ball>();
  walls.clear();
  for (Wall* w : engine::FindAll<Wall>()) walls.emplace_back(w);
  colorButtons.clear();
  for (ColorButton* b : engine::FindAll<ColorButton>()) colorButtons.emplace_back(b);
  followCamera = engine::FindFirst<engine::FollowCamera>();

  Game::gameMode = gameMode;

  const int B = engine::SceneManager::activeBuildIndex();
  const int C = Game::colorMode;
  // For example, B = 10 with C = 2 pays 2 x (150 - 70) = 160 coins.
  levelCoins = C * (kCoinsPerScene * B - kCoinsOffset);
  // Integer division raises the step once every five scenes: 0 to 4 past the first numbered scene
  // give C x 5, 5 to 9 give C x 6.
  Game::scoreIncrement = C * ((B - Game::startNoramlSceneNo) / kScoreLevelsPerStep + kScoreBase);

  // Comes last because it needs both the ball and the camera found above.
  VirtualCamera();
}

void Level::Update() {
  if (!ball) return;
  const engine::Vector3 at = ball->transform()->position();
  if (std::fabs(at.x) < kFarFromOrigin && std::fabs(at.y) < kFarFromOrigin) return;
  auto back = [](float v) { return -std::round(v / kOriginStep) * kOriginStep; };
  engine::ShiftWorld({back(at.x), back(at.y)});
}

// In the four-colour mode a draw of 3 becomes code 4, so 0, 1, 2 and 4 are equally likely and 3
// never appears. An unknown mode logs an error but still returns one of the first three codes, so
// callers get a usable colour.
int Level::RandomSelector() {
  switch (Game::colorMode) {
    case Mode::colors3:
      return engine::Random::Range(0, 3);
    case Mode::colors4: {
      constexpr int kPurple = 4;
      if (engine::Random::Range(0, 4) == 3) return kPurple;
      return engine::Random::Range(0, 3);
    }
    case Mode::colors6:
    case Mode::colors6Swap:
      return engine::Random::Range(0, 6);
    default: {
      int code = engine::Random::Range(0, 3);
      engine::Debug::LogError("Select Color Mode");
      return code;
    }
  }
}

void Level::ChangeWallsColors() {
  for (auto& w : walls)
    if (w) w->ChangeWallColor();
  ChangeButtonsColors();
}

void Level::ChangeButtonsColors() {
  if (Game::colorMode == Mode::colors6Swap) MyFunctions::Arrange::RandomColorButtons(colorButtons);
}

// Only jump and fall track the ball; other modes clear the target so the camera stops following.
void Level::VirtualCamera() {
  if (!followCamera) return;
  if (gameMode == Mode::jump || gameMode == Mode::fall)
    followCamera->SetFollow(ball ? ball->transform() : nullptr);
  else
    followCamera->SetFollow(nullptr);
}

// The check matters: calling an empty std::function throws, and the operation is empty until a
// controller sets it.
void Level::DontLose() {
  if (modeOperations.dontLose) modeOperations.dontLose();
}

void Level::FinalLose() {
  if (modeOperations.finalLose) modeOperations.finalLose();
}

int Level::remainingHits() {
  if (gameMode == Mode::fall) return noOfHits;
  return static_cast<int>(walls.size());
}

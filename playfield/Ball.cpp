/*
 * Sets the ball up for a scene and sorts each hit into one of the outcomes a mode controller
 * passes in. Start finds the Level and Game, resets the colour mix, halts scaled time, picks the
 * controller and works out the speed. Colour buttons add to the process-wide ballGeneralCode and
 * pass the result to code(); ReleaseAllColorButtons starts the next mix from zero. The check
 * methods judge no colour themselves: they choose which callback runs.
 */
#include "playfield/Ball.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "playfield/ColorButton.h"
#include "playfield/Level.h"
#include "playfield/Wall.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "state/MyData.h"

using MyFunctions::Mode;

namespace {
Wall* WallOf(const engine::Collision2D& contact) {
  engine::GameObject* other = contact.gameObject.get();
  return other ? other->GetComponent<Wall>() : nullptr;
}
}  // namespace

const engine::StaticsReset resetBall([] {
  Ball::ballGeneralCode = 0;
  Ball::speed = Ball::speedIncrease = Ball::tempSpeed = 0;
});

// The cap turns a full mix into white: buttons 0, 1 and 2 sum to 2 + 3 + 4 = 9, less the bias of 2
// gives 7, stored as 6. There is no lower cap; a negative code is stored but leaves sprite and
// trail as they were.
void Ball::code(int value) {
  Code = std::min(value, kWhite);
  if (auto* sr = GetComponent<engine::SpriteRenderer>()) {
    if (Code >= 0 && Code < static_cast<int>(ballSprites.size())) sr->sprite = ballSprites[Code];
  }
  if (auto* trail = GetComponent<engine::TrailRenderer>()) {
    if (Code >= 0 && Code < MyFunctions::MyData::noOfColors)
      trail->material().color = MyFunctions::MyData::colors()[Code];
  }
}

void Ball::Start() {
  level = engine::FindFirst<Level>();
  game = engine::FindFirst<Game>();

  const int face = Game::currentFace();
  if (face >= 0 && face < static_cast<int>(faceTemplates.size()))
    engine::Instantiate(faceTemplates[face], transform());

  ballGeneralCode = 0;
  code(kWhite);

  Game::started = true;
  engine::Time::timeScale = 0;

  // Must follow the Level lookup above, since the mode to keep is read from it.
  SetGameMode();

  if (auto* sr = GetComponent<engine::SpriteRenderer>(); sr && !ballSprites.empty())
    sr->sprite = ballSprites.back();

  colorButtons.clear();
  for (ColorButton* b : engine::FindAll<ColorButton>()) colorButtons.emplace_back(b);

  const int B = engine::SceneManager::activeBuildIndex();
  const float gameSpeed = game ? game->speed : 0.0f;
  const float gameSpeedIncrease = game ? game->speedIncrease : 0.0f;
  const float levelSpeed = level ? level->speed : 0.0f;
  const float levelSpeedIncrease = level ? level->speedIncrease : 0.0f;
  // With base speed 3, level add-on 0.5, growth 0.1 and a scene 10 past the first numbered one,
  // this gives 3 + 0.5 + 1 = 4.5. A missing Game or Level counts as 0.
  speed = gameSpeed + levelSpeed + gameSpeedIncrease * static_cast<float>(B - Game::startNoramlSceneNo);
  speedIncrease = gameSpeedIncrease + levelSpeedIncrease;
}

void Ball::SetGameMode() {
  const int mode = level ? level->gameMode : Mode::any;
  bool known = false;
  for (ModeController& entry : modeControllers) {
    engine::Component* c = entry.controller.get();
    if (entry.gameMode == mode) {
      // A row of the level's mode without a controller plays nothing: as unknown a mode.
      known = c != nullptr;
      if (c) c->SetEnabled(true);
    } else if (c) {
      // Not this level's: disable it, then destroy it.
      c->SetEnabled(false);
      engine::Destroy(c);
    }
  }
  if (!known) engine::Debug::LogError("Select Game Mode");
}

// Pause and resume must alternate: a second pause in a row would save the 0 already in speed, and
// resuming would leave the ball still.
void Ball::PlayBall(bool play) {
  if (!play) {
    tempSpeed = speed;
    speed = 0;
  } else {
    speed = tempSpeed;
  }
}

void Ball::ReleaseAllColorButtons() {
  ballGeneralCode = 0;
  colorButtons.clear();
  for (ColorButton* b : engine::FindAll<ColorButton>()) {
    colorButtons.emplace_back(b);
    b->isPressed = false;
  }
}

// Matches by transform; a contact that is no listed wall leaves wallSelect unchanged.
void Ball::GetColliderWallIndex(const engine::Collision2D& contact) {
  if (!level) return;
  engine::Transform* touched = contact.transform();
  auto& walls = level->walls;
  for (size_t i = 0; i < walls.size(); ++i) {
    Wall* w = walls[i].get();
    if (w && w->transform() == touched) {
      // The first index of that wall in the list (it appears once unless a scene lists it twice).
      for (size_t k = 0; k < walls.size(); ++k)
        if (walls[k].get() == w) { level->wallSelect = static_cast<int>(k); break; }
    }
  }
}

void Ball::AutoPlay(const engine::Collision2D& contact) {
  if (!game || !game->autoPlay) return;
  if (Wall* w = WallOf(contact)) code(w->code());
}

// The frame test comes first, so an unframed wall of scale 1.5 runs Sized and gains its frame, and
// a later hit that still finds the frame runs Framed.
void Ball::CorrectColorCheckFrame(const engine::Collision2D& contact, const passedMethod& Framed,
                                  const passedMethod& Sized, const passedMethod& UnFramed) {
  Wall* w = WallOf(contact);
  if (w && w->hasFrame) {
    Framed();
    return;
  }
  engine::Transform* t = contact.transform();
  const float scaleX = t ? t->lossyScale().x : 0.0f;
  if (static_cast<double>(scaleX) > kOverSizedScale) {
    Sized();
    // Read again: Sized may have destroyed or replaced what the contact points at.
    if (Wall* again = WallOf(contact)) again->hasFrame = true;
    return;
  }
  UnFramed();
}

// Jump needs enough walls to draw a target from: with randomTargetFactor 3, three walls play on
// and two win. Other modes win only on an empty list.
void Ball::CheckWinOrPlay(const passedMethod& Play, const passedMethod& Win) {
  const int count = level ? static_cast<int>(level->walls.size()) : 0;
  const bool jump = level && level->gameMode == Mode::jump;
  if (count >= 1 && (!jump || count >= level->randomTargetFactor))
    Play();
  else
    Win();
}

void Ball::CheckLose(const passedMethod& Lose, const passedMethod& FinalLose) {
  Game::started = false;
  if (isFirstLose) {
    // Cleared before the callback, so any further loss, even one raised inside Lose, is final.
    isFirstLose = false;
    Lose();
  } else {
    FinalLose();
  }
}

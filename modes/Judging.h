#pragma once
// What the four mode controllers share: their start-up hand-over to the Level, and the
// judging of a wall contact and of the continue, in the order the Ball's judging operations
// are called. A controller supplies its own operations as passedMethods, by the names the
// Ball calls them; the few places the modes differ are fields of Judging. Owns nothing.
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"
#include "flow/UiManager.h"
#include "modes/ModeTable.h"
#include "playfield/Arrange.h"
#include "playfield/Ball.h"
#include "playfield/Level.h"
#include "playfield/Wall.h"
#include "state/Game.h"

namespace modes {

// The wall a contact touched; null for anything else.
Wall* WallOf(const engine::Collision2D& contact);

// The controllers' exchange sort of their wall lists, which leaves missing and inactive
// entries in place: each pair i < j of the others changes places when swapped(key of i,
// key of j). Each wall's key is read once, before the sort: nothing moves while it runs,
// so the order is the one that reading them at every comparison gives.
template <class Key, class Swapped>
void ExchangeSortWalls(std::vector<engine::Ref<Wall>>& walls, Key key, Swapped swapped) {
  const int count = static_cast<int>(walls.size());
  std::vector<float> keys(count);
  std::vector<char> usable(count);  // stays in step: only usable entries change places
  for (int i = 0; i < count; ++i) {
    Wall* w = walls[i].get();
    usable[i] = w && w->isActiveAndEnabled();
    if (usable[i]) keys[i] = key(*w);
  }
  for (int i = 0; i < count; ++i) {
    if (!usable[i]) continue;
    for (int j = i + 1; j < count; ++j) {
      if (!usable[j] || !swapped(keys[i], keys[j])) continue;
      MyFunctions::Swap::ListWalls(walls, i, j);
      std::swap(keys[i], keys[j]);
    }
  }
}

// A controller's part in judging its ball's wall contacts.
struct Judging {
  engine::AudioClipPtr sound;  // played at the origin on every wall contact; none is silent
  // The mode targets the walls of its list: a contact selects the touched wall as the
  // target, and a correct hit (or the continue) wins once too few walls are left. False
  // for a mode that makes its own walls (fall): a correct hit reshuffles the colour buttons
  // and wins once the level's noOfHits is down to 0.
  bool targetsWalls = true;
  // A correct hit raises the ball speed by speedIncrease, up to this (m/s).
  float maxSpeed = std::numeric_limits<float>::infinity();
  // After a correct hit's speed and score, before its clearing step; may be empty.
  Ball::passedMethod BeforeClearing;
  Ball::passedMethod CorrectColorFramed, CorrectColorSized, CorrectColorUnFramed;
  Ball::passedMethod ContinuePlay, Win;
  Ball::passedMethod Lose, FinalLose;
  Ball::passedMethod ContinueEndless;
};

// The operations of the contract on a controller, by their names, and its contact sound:
// this clip of the scene's UiManager.
template <class Controller>
Judging OperationsOf(Controller* c, engine::AudioClipPtr UiManager::*sound) {
  Judging j;
  if (c->uiManager) j.sound = c->uiManager.get()->*sound;
  j.CorrectColorFramed = [c] { c->CorrectColorFramed(); };
  j.CorrectColorSized = [c] { c->CorrectColorSized(); };
  j.CorrectColorUnFramed = [c] { c->CorrectColorUnFramed(); };
  j.ContinuePlay = [c] { c->ContinuePlay(); };
  j.Win = [c] { c->Win(); };
  j.Lose = [c] { c->Lose(); };
  j.FinalLose = [c] { c->FinalLose(); };
  j.ContinueEndless = [c] { c->ContinueEndless(); };
  return j;
}

// Judges `contact` for a controller whose last wall contact is `lastContact` and whose
// contact count is `hits`: remembers and counts it, selects the wall (when the mode targets
// walls), plays the sound, lets auto-play set the colour, then on a match raises speed and
// score and clears and wins or plays on, on a mismatch loses, and in endless scenes takes
// the progression step. False, having done nothing, for a contact with anything but a wall
// or while the level or the ball is missing.
bool JudgeContact(const engine::Collision2D& contact, engine::Collision2D& lastContact, int& hits,
                  const engine::Ref<Level>& level, const engine::Ref<Ball>& ball, const Judging& judging);

template <class Controller>
bool JudgeContact(Controller& c, const engine::Collision2D& contact, const Judging& judging) {
  return JudgeContact(contact, c.ColliderWall, c.hits, c.level, c.ball, judging);
}

// The continue: the remembered losing contact judged as a correct hit without score or
// speed, and (when the mode targets walls) won or played on.
void JudgeContinue(const engine::Collision2D& lastContact, const engine::Ref<Ball>& ball, const Judging& judging);

// What a controller hands the Level at start-up besides the continue and the final loss.
template <class Controller>
struct HandOver {
  void (Controller::*outerFrameTouched)() = nullptr;
  void (Controller::*ballOutOfPlay)() = nullptr;  // none for a mode without kill zones
  // Where the eyes look from `eye`; none keeps them where they are.
  std::optional<engine::Vector2> (*lookDirection)(const Controller&, engine::Vector3 eye) = nullptr;
};

// A controller's start-up: finds its partners (the Game, the Level, the UiManager, and the
// Ball on its own object, else the scene's first) and hands the Level its operations, each
// doing nothing once the controller is gone (the continue, the final loss, the outer frame
// and the loss out of play also while its object is inactive). Nothing is handed without a
// Level.
template <class Controller>
void StartUp(Controller& c, const HandOver<Controller>& over) {
  c.game = engine::FindFirst<Game>();
  c.level = engine::FindFirst<Level>();
  c.ball = c.template GetComponent<Ball>();
  if (!c.ball) c.ball = engine::FindFirst<Ball>();
  c.uiManager = engine::FindFirst<UiManager>();
  if (!c.level) return;

  Level::ModeOperations& hand = c.level->modeOperations;
  hand.dontLose = WhileActive(&c, &Controller::DontLose);
  hand.finalLose = WhileActive(&c, &Controller::FinalLose);
  hand.outerFrameTouched = WhileActive(&c, over.outerFrameTouched);
  if (over.ballOutOfPlay) hand.ballOutOfPlay = WhileActive(&c, over.ballOutOfPlay);
  engine::Ref<Controller> self(&c);
  auto look = over.lookDirection;
  hand.lookDirection = [self, look](engine::Vector3 eye) -> std::optional<engine::Vector2> {
    if (!self || !look) return std::nullopt;
    return look(*self, eye);
  };
}

}  // namespace modes

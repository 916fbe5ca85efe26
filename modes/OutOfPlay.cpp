#include "modes/OutOfPlay.h"

#include "engine/core/GameObject.h"
#include "flow/LossCue.h"
#include "playfield/Ball.h"
#include "playfield/Level.h"
#include "state/Game.h"

namespace modes {

bool BallOutOfPlay(engine::GameObject* object) {
  if (!object || !object->GetComponent<Ball>()) return false;
  // The level's mode controller handed over how it judges the loss at its start-up.
  if (auto* level = engine::FindFirst<Level>(); level && level->modeOperations.ballOutOfPlay) {
    if (Game::started) LossCue::Note(engine::tr(LossCue::outOfPlay));  // a run in play loses by it
    level->modeOperations.ballOutOfPlay();
  }
  return true;
}

}  // namespace modes

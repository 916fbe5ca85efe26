#include "modes/OutOfPlay.h"

#include "engine/core/GameObject.h"
#include "playfield/Ball.h"
#include "playfield/Level.h"

namespace modes {

bool BallOutOfPlay(engine::GameObject* object) {
  if (!object || !object->GetComponent<Ball>()) return false;
  // The level's mode controller handed over how it judges the loss at its start-up.
  if (auto* level = engine::FindFirst<Level>(); level && level->modeOperations.ballOutOfPlay)
    level->modeOperations.ballOutOfPlay();
  return true;
}

}  // namespace modes

#include "modes/OutOfPlay.h"

#include "engine/core/GameObject.h"
#include "modes/JumpingBall.h"
#include "playfield/Ball.h"

namespace modes {

bool BallOutOfPlay(engine::GameObject* object) {
  if (!object || !object->GetComponent<Ball>()) return false;
  // The ball carries the one controller of its level's mode; the in-box, cannon and fall
  // controllers join here when built.
  if (auto* jumping = object->GetComponent<JumpingBall>(); jumping && jumping->isActiveAndEnabled())
    jumping->OutOfPlay();
  return true;
}

}  // namespace modes

#pragma once
// The one way a ball leaves play through a kill zone, for every mode's zones: the ball
// that reaches one loses its run as if it had touched a wall of another colour (the
// continue offer first, then the final loss), judged by the scene's mode controller.
// Anything else that reaches a zone is the zone's own business.
namespace engine {
class GameObject;
}

namespace modes {

// True when `object` is the ball (its controller has judged the loss, or ignored it because
// the run is already over or waiting on the continue offer); false for anything else.
bool BallOutOfPlay(engine::GameObject* object);

}  // namespace modes

#pragma once
// The bar over a replay (ReplayControls), built in the persistent scene so it stays over
// the run's scene as the replay builds it.
#include "engine/core/GameObject.h"

namespace content {

engine::GameObject* BuildReplayControls();

}  // namespace content

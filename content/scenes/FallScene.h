#pragma once
// What the play-scene builder adds to a fall scene: the fall controller on the ball with a
// template for each of the level's wall templates, and a layer over the backdrop that
// scrolls with the fall.
#include "content/levels/LevelData.h"
#include "engine/core/GameObject.h"

namespace content {

// Disabled: the Ball enables it in fall levels.
void AddFallingBall(engine::GameObject* ball, const LevelData& d);
// On the view-sized backdrop object, drawn at this sorting order.
void AddFallBackdrop(engine::GameObject* backdrop, int sortingOrder);

}  // namespace content

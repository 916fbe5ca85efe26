#pragma once
// The cannon of a cannon level: the turret, and the turning object that carries the Cannon,
// its firing animation, the seat, the muzzle, the barrel and the flash.
#include "modes/Cannon.h"

namespace engine {
class GameObject;
}

namespace content {

// Drawing order of the cannon's parts: under the ball (5), which sits in the turret, the
// flash above everything in the world but the buttons.
namespace cannon_order {
constexpr int base = 1, barrel = 4, flash = 6;
}

// The firing clip, in its own seconds (it plays at 1.5 times the ball speed): the barrel
// swells, fires at kLaunchTime (the ball leaves, the flash shows, the barrel recoils) and
// settles.
constexpr float kShootClipLength = 1.8f;
constexpr float kLaunchTime = 0.9f;
constexpr float kRecoil = 0.22f;     // metres the barrel slides back
constexpr float kFlashTime = 0.6f;   // clip seconds the flash shows (some 6 frames at speed 4)

// Returns the object carrying the Cannon.
engine::GameObject* BuildCannon(const CannonData& data);

}  // namespace content

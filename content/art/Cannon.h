#pragma once
// The cannon of the cannon levels, drawn by code: a round turret that stays put, a barrel
// that turns on it (drawn pointing along +x from the pivot, which is the sprite's left
// end) and the flash at its mouth. Sizes in metres; each sprite is drawn once per size.
#include "engine/render/Sprite.h"

namespace content::art {

struct CannonSprites {
  engine::SpritePtr base;    // kCannonBaseRadius round
  engine::SpritePtr barrel;  // length x kCannonBarrelWidth, centred on its middle
  engine::SpritePtr flash;   // kCannonFlashSize across
};

constexpr float kCannonBaseRadius = 0.78f;
constexpr float kCannonBarrelWidth = 0.7f;
constexpr float kCannonFlashSize = 0.9f;

// The sprites for a barrel of this length (metres), cached by length to the millimetre.
const CannonSprites& CannonArt(float barrelLength);

}  // namespace content::art

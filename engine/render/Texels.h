#pragma once
// What a picture's texture is made from: its pixels with the colour of opaque texels spread
// into their clear neighbours, halved as often as the screen allows. The SDL texture cache
// does this at upload; art painted for a window smaller than the design does it when
// painted, and keeps the smaller result alone (Sprite::Painter::texels).
#include <cstdint>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

// Copies the colour of opaque texels into their clear neighbours (alpha stays 0), so linear
// filtering at a sprite's edge blends towards the sprite's own colour instead of black.
// px is w x h texels, 4 bytes each (R, G, B, A).
void BleedIntoClear(std::vector<uint8_t>& px, int w, int h);
// The picture halved (2x2 box filter, an odd last row or column dropped); w and h become
// the new size.
std::vector<uint8_t> Shrink(const std::vector<uint8_t>& px, int& w, int& h);

// How often a picture painted for the design resolution may be halved and still have a
// texel for every pixel of a window that shows the design at `scale` (window over design
// pixels): 1 at half the design's size, 2 at a quarter. Never more than `most`.
int HalvingsAtScale(float scale, int most);

// Whether every pixel of the picture is fully opaque.
bool Opaque(const Image& image);

}  // namespace engine

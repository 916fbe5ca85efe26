#pragma once
// Painters of the play-field art: balls, walls, wall frames, colour buttons, the marks
// alone, explosion particles and the backdrop. Each returns a Canvas in world units (one
// drawing unit is one world metre, at the pixel densities below); the library turns them
// into sprites.
#include "content/art/Palette.h"
#include "content/art/Raster.h"

namespace content::art {

// Pixel density of the world sprites: a ball (1 m across) is 256 px, so it stays crisp at
// twice the size a portrait phone screen shows it.
constexpr float kWorldPixelsPerUnit = 256.0f;
// Colour buttons get more pixels: they are shown large, about a quarter of the screen wide.
constexpr float kButtonPixelsPerUnit = 384.0f;

constexpr float kBallDiameter = 1.0f;  // metres
// The wall sprite's base size; walls are scaled by their transforms from this.
constexpr float kWallWidth = 1.0f, kWallHeight = 0.3f;
// The frame overhangs the wall by this much on every side, so it reads as a border around it.
constexpr float kFrameOverhang = 0.04f;
// Where the marks sit on a ball (below the face, which leaves this zone free) and their size.
constexpr Vec2 kBallMarkCentre{0.0f, -0.33f};
constexpr float kBallMarkSize = 0.19f;

Canvas PaintBall(int code, bool marks);
// A wall of the given size in metres (the prepared wall is kWallWidth x kWallHeight).
Canvas PaintWall(int code, float width, float height, bool marks);
// A frame for a wall of the given size; the picture is larger by kFrameOverhang per side.
Canvas PaintFrame(float wallWidth, float wallHeight);
Canvas PaintColorButton(int code, bool marks);
// The marks of a code alone on a clear square of `size` metres.
Canvas PaintMarks(int code, float size);
Canvas PaintParticleDot();
Canvas PaintParticleShard();

enum class Backdrop { play, menu };
// A 1 x 1 m gradient, meant to be stretched over the whole view.
Canvas PaintBackdrop(Backdrop tone);
// A seamless 1 x 1 m tile of faint shapes for a scrolling layer over the backdrop. Its shapes
// are squashed vertically by kBackdropStretch, so they look round once the square tile is
// stretched over a portrait view (the view-sized background object is 10/9 s by 2 s).
constexpr float kBackdropStretch = (10.0f / 9.0f) / 2.0f;
Canvas PaintBackdropPattern();

}  // namespace content::art

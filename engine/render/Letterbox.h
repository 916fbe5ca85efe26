#pragma once
// Where the 1080x1920 canvas sits in a target's pixels: scaled uniformly to fit, centred,
// with bars outside. The world view is fitted the same way, so both share one transform.
// Pointer mapping and drawing both go through it.
#include "engine/core/Math.h"

namespace engine {

struct Letterbox {
  int drawableWidth = 0, drawableHeight = 0;  // pixels
  float scale = 1.0f;                          // pixels per canvas unit
  float offsetX = 0.0f, offsetY = 0.0f;        // pixels from the drawable's top-left to the canvas'

  static Letterbox Fit(int drawableWidth, int drawableHeight);

  // Drawable pixels (origin top-left, y down) to canvas units (origin bottom-left, y up).
  Vector2 PixelToCanvas(float px, float py) const;
  float CanvasToPixelX(float cx) const { return offsetX + cx * scale; }
  float CanvasToPixelY(float cy) const;
  float widthPixels() const;
  float heightPixels() const;
};

}  // namespace engine

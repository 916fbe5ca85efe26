#pragma once
// Where the 1080x1920 design canvas sits in a target's pixels: scaled uniformly so all of it
// shows, centred. What the target shows past it on the long sides is canvas too (canvas
// units below 0 or above 1080 and 1920), so the picture reaches every edge of any window:
// the world view and the backdrops extend into it, and anchored widgets follow its edges
// (UIRect). The world view is fitted the same way, so both share one transform. Pointer
// mapping and drawing both go through it.
#include "engine/core/Math.h"

namespace engine {

// A rectangle of canvas units (origin bottom-left, y up).
struct CanvasArea {
  float left = 0, bottom = 0, right = 1080, top = 1920;
  float width() const { return right - left; }
  float height() const { return top - bottom; }
  bool Contains(Vector2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
};

// Pixels along each edge of the target that a notch, a rounded corner or a system bar keeps
// from the player's fingers (a phone's safe-area insets); the picture still reaches under them.
struct SafeInsets {
  float top = 0, right = 0, bottom = 0, left = 0;
};

struct Letterbox {
  int drawableWidth = 0, drawableHeight = 0;  // pixels
  float scale = 1.0f;                          // pixels per canvas unit
  float offsetX = 0.0f, offsetY = 0.0f;        // pixels from the drawable's top-left to the design canvas'
  CanvasArea visible;  // the whole target, in canvas units
  CanvasArea safe;     // visible less the insets: where controls stay

  static Letterbox Fit(int drawableWidth, int drawableHeight, SafeInsets insets = {});

  // Drawable pixels (origin top-left, y down) to canvas units (origin bottom-left, y up).
  Vector2 PixelToCanvas(float px, float py) const;
  float CanvasToPixelX(float cx) const { return offsetX + cx * scale; }
  float CanvasToPixelY(float cy) const;
  float widthPixels() const;   // of the design canvas
  float heightPixels() const;
};

// The canvas area the screen shows now, for the engine's own layout (anchored widgets, the
// view anchors on the camera): the platform sets it from its target before each frame's
// input and drawing. Without a window (headless runs) it is the design canvas, so a run
// lays out the same whatever it is shown on. Game code anchors instead of reading it.
struct ScreenArea {
  static const CanvasArea& visible();
  static const CanvasArea& safe();
  static void Set(const Letterbox& box);
  // As a recorded run saw it, for its replay.
  static void Set(const CanvasArea& visible, const CanvasArea& safe);
  static void Reset();  // back to the design canvas
};

}  // namespace engine

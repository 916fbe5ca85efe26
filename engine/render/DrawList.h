#pragma once
// What a frame shows and in which order, decided without a renderer: the world through the
// main camera (renderers by sortingOrder, then creation), every canvas over it (by
// sortingOrder, then creation; a nested canvas on its own, still faded by the groups above
// it; within a canvas depth first, children over parents, later siblings over earlier
// ones, each CanvasGroup multiplying the alpha under it), then the pause overlay. The
// commands are in target pixels (origin top-left, y down) through a Letterbox. A backend
// turns pictures and texts into its own textures and plays the list; headless tests read it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Letterbox.h"

namespace engine {

class Component;
struct Sprite;

struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
};
struct PixelPoint {
  float x = 0, y = 0;
};

// A colour as the target takes it: 0..255 a channel, straight alpha.
struct Rgba8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  static Rgba8 From(Color c);
  constexpr bool operator==(const Rgba8&) const = default;
};

// One corner of a triangle: where (pixels), its tint, and where in the picture (0..1).
struct DrawVertex {
  PixelPoint position;
  Rgba8 color;
  PixelPoint uv;
};

struct DrawCommand {
  enum class Kind : uint8_t {
    Clear,     // the whole target in color, opaque; clears the clip too
    Clip,      // later commands stay inside rect
    Fill,      // rect in color (blended unless opaque)
    Sprite,    // a world sprite: its picture over rect; opaque pictures at full alpha skip blending
    Image,     // a canvas picture: the left `fill` share of its picture over rect
    Particle,  // the sprite's picture over rect, or the soft dot when sprite is null
    Geometry,  // triangles: indexCount indices from firstIndex, textured by sprite when set
    Text,      // text at textPixels in rect (empty rect: centred on its corner), shadow first
    Preload,   // nothing shown: the sprite's texture is readied at texels, as if it were drawn
  };
  Kind kind = Kind::Fill;
  const Component* source = nullptr;  // weak: what asked for it; null for the frame's own
  const Sprite* sprite = nullptr;     // weak: held by the source for the frame
  const std::string* text = nullptr;  // weak: the source's own string
  PixelPoint texels{};  // pictures: the pixels covered across and up, the resolution they need
  PixelRect rect{};
  float angle = 0;      // degrees clockwise about pivot
  PixelPoint pivot{};   // pixels from rect's top-left
  bool flipX = false, flipY = false;
  Rgba8 color{};
  float fill = 1;       // Image: 0..1 of the picture's width shown
  int firstIndex = 0, indexCount = 0;  // Geometry
  // Text
  float textPixels = 0;   // font size in pixels
  bool bold = false;
  uint8_t align = 1;      // as Text::Align: left, centre, right
  float shadowOffset = 0;  // pixels down and right; 0: no shadow
  Rgba8 shadowColor{};
};

struct DrawList {
  std::vector<DrawCommand> commands;
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  void Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
  }
};

struct DrawSettings {
  bool pauseOverlay = false;  // the shade and line shown while a lost focus holds play
};

// The label of the pause overlay, and the line under it.
extern const std::string kPauseText, kPauseKeysText;
// The ring drawn around the keyboard and gamepad focus, over every canvas: its band, and
// the dark edges on either side of it.
extern const Rgba8 kFocusRingColor, kFocusRingEdgeColor;

// Replaces out with the frame of the loaded scenes as they are now.
void BuildDrawList(const Letterbox& box, const DrawSettings& settings, DrawList& out);

}  // namespace engine

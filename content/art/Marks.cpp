/*
 * Turns a colour code into the glyphs of its primaries and draws them as a cluster. Both the mark
 * drawing and the ink choice go through PrimariesOf, so a code outside 0..6 throws before anything
 * is painted or looked up.
 */
#include "content/art/Marks.h"

#include <stdexcept>
#include <string>

namespace content::art {

Primaries PrimariesOf(int code) {
  switch (code) {
    case 0: return {{true, false, false}};
    case 1: return {{false, true, false}};
    case 2: return {{false, false, true}};
    case 3: return {{true, true, false}};
    case 4: return {{true, false, true}};
    case 5: return {{false, true, true}};
    case 6: return {{true, true, true}};
  }
  throw std::out_of_range("colour code " + std::to_string(code) + " is outside 0..6");
}

namespace {

// Undoes the sRGB curve per channel before weighting; alpha is ignored. White gives 1.
float Luminance(Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

}  // namespace

Color MarkInk(int code) {
  // Must come first, because operator[] below does not check its index.
  PrimariesOf(code);  // range check
  const float l = Luminance(kCodeColors[code]);
  const float againstDark = (l + 0.05f) / (Luminance(kInk) + 0.05f);
  const float againstWhite = 1.05f / (l + 0.05f);
  // Blue scores about 3.8 against dark and 4.5 against white, so it gets kPaper; a tie goes to
  // kInk.
  return againstDark >= againstWhite ? kInk : kPaper;
}

void DrawPrimaryMark(Canvas& canvas, int primary, Vec2 centre, float size, Color ink) {
  // The cluster is laid out in a unit box; s scales it to `size`.
  const float s = size;
  auto at = [&](float x, float y) { return Vec2{centre.x + x * s, centre.y + y * s}; };
  switch (primary) {
    case 0: {  // red: a triangle pointing up, top slot
      Polygon tri{{at(-0.2f, 0.08f), at(0.2f, 0.08f), at(0, 0.42f)}};
      canvas.Fill(Grow(tri, 0.04f * s), ink);
      break;
    }
    case 1:  // yellow: a round dot, lower left
      canvas.Fill(Circle{at(-0.27f, -0.22f), 0.17f * s}, ink);
      break;
    case 2:  // blue: a flat bar, lower right
      // The right end reaches 0.28 + 0.19 = 0.47, inside the box's 0.5.
      canvas.Fill(RoundRect{at(0.28f, -0.22f), 0.19f * s, 0.085f * s, 0.05f * s}, ink);
      break;
    default:
      throw std::out_of_range("primary " + std::to_string(primary) + " is outside 0..2");
  }
}

void DrawMarks(Canvas& canvas, int code, Vec2 centre, float size, Color ink) {
  const Primaries p = PrimariesOf(code);
  // Slots are fixed: code 4 draws primaries 0 and 2 and leaves the lower left empty.
  for (int i = 0; i < kPrimaryCount; ++i)
    if (p.has[i]) DrawPrimaryMark(canvas, i, centre, size, ink);
}

}  // namespace content::art

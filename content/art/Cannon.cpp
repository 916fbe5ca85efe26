#include "content/art/Cannon.h"

#include <cmath>
#include <map>

#include "content/art/Palette.h"
#include "content/art/Playfield.h"
#include "content/art/Raster.h"

namespace content::art {

namespace {

int Pixels(float units) { return std::max(1, static_cast<int>(std::lround(units * kWorldPixelsPerUnit))); }

constexpr Color kGunmetal = Color::FromBytes(74, 84, 112);
constexpr Color kGunmetalDeep = Color::FromBytes(44, 50, 72);
constexpr Color kBrass = Color::FromBytes(236, 178, 64);

template <class Paint>
engine::SpritePtr Make(const char* name, Paint paint) {
  return Painted(name, std::move(paint));
}

// A turret seen from above: a dark rim, a lit dome and a brass ring the ball sits in.
Canvas PaintBase() {
  const float r = kCannonBaseRadius;
  Canvas c(Pixels(2 * r), Pixels(2 * r), kWorldPixelsPerUnit);
  const float edge = 0.5f / kWorldPixelsPerUnit;
  c.Fill(Circle{{0, 0}, r - edge}, kGunmetalDeep);
  c.Fill(Circle{{0, 0}, r - 0.07f}, Radial{{-0.18f, 0.2f}, r, Shade(kGunmetal, 1.35f), kGunmetal});
  c.Fill(Stroke(Circle{{0, 0}, 0.56f}, 0.035f), kBrass, 0.9f);
  for (int i = 0; i < 8; ++i) {  // bolts around the rim
    const float a = static_cast<float>(i) * 0.7853982f;
    const Vec2 at{(r - 0.12f) * std::cos(a), (r - 0.12f) * std::sin(a)};
    c.Fill(Circle{at, 0.035f}, kGunmetalDeep);
    c.Fill(Circle{at + Vec2{-0.01f, 0.01f}, 0.015f}, kSilver, 0.8f);
  }
  return c;
}

// The barrel from the pivot (left end) to its mouth (right end): a tapered tube with a
// lit top edge and a brass band at the mouth.
Canvas PaintBarrel(float length) {
  const float hw = kCannonBarrelWidth / 2;
  Canvas c(Pixels(length), Pixels(kCannonBarrelWidth), kWorldPixelsPerUnit);
  const float x0 = -c.halfWidth() + 0.01f, x1 = c.halfWidth() - 0.01f;
  const Polygon tube{{{x0, -hw * 0.92f}, {x1 - 0.16f, -hw * 0.72f}, {x1 - 0.16f, hw * 0.72f}, {x0, hw * 0.92f}}};
  c.Fill(tube, Linear{{0, hw}, Shade(kGunmetal, 1.4f), {0, -hw}, kGunmetalDeep});
  c.Fill(Stroke(tube, 0.012f), kInk, 0.6f);
  const RoundRect mouth{{x1 - 0.09f, 0}, 0.09f, hw * 0.96f, 0.04f};
  c.Fill(mouth, Linear{{0, hw}, Shade(kBrass, 1.3f), {0, -hw}, Shade(kBrass, 0.7f)});
  c.Fill(Stroke(mouth, 0.012f), kInk, 0.6f);
  c.Fill(RoundRect{{(x0 + x1) / 2, hw * 0.45f}, (x1 - x0) / 2 - 0.2f, 0.03f, 0.03f}, kPaper, 0.35f);
  return c;
}

// A star of light with a soft glow.
Canvas PaintFlash() {
  const float r = kCannonFlashSize / 2;
  Canvas c(Pixels(2 * r), Pixels(2 * r), kWorldPixelsPerUnit);
  c.Fill(Circle{{0, 0}, r * 0.7f}, Color::FromBytes(255, 170, 40), 0.55f, Blend::over, r * 0.3f);
  c.Fill(StarPolygon({0, 0}, r * 0.95f, r * 0.4f, 7), Color::FromBytes(255, 214, 90));
  c.Fill(StarPolygon({0, 0}, r * 0.55f, r * 0.25f, 7, 0.4f), kPaper, 0.9f);
  return c;
}

}  // namespace

const CannonSprites& CannonArt(float barrelLength) {
  static std::map<int, CannonSprites> cache;
  const int key = static_cast<int>(std::lround(barrelLength * 1000));
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  static const engine::SpritePtr base = Make("cannon base", PaintBase);
  static const engine::SpritePtr flash = Make("cannon flash", PaintFlash);
  CannonSprites s{base, Make("cannon barrel", [barrelLength] { return PaintBarrel(barrelLength); }), flash};
  return cache.emplace(key, std::move(s)).first->second;
}

}  // namespace content::art

#pragma once
// A small anti-aliased rasteriser for the procedural art. Shapes are signed distance
// functions in drawing units (y up, negative inside); a pixel's coverage is its distance
// clamped over one pixel, so every edge gets a one-pixel ramp whatever the shape. Paint
// blends over a premultiplied float canvas, which becomes a straight-alpha Image at the end.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

namespace content::art {

// Between paintings and between bands of one: stops a step painted in the background once
// the program is ending (engine::SceneManager::CheckCancelled), so it is not waited for and
// keeps nothing.
void CheckCancelled();

using engine::Color;
using engine::Image;

constexpr float kPi = 3.14159265358979f;

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
inline Vec2 Rotated(Vec2 p, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

// An axis-aligned box in drawing units, used to limit the pixels a shape visits.
struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
inline Box Around(Vec2 c, float rx, float ry) { return {c.x - rx, c.y - ry, c.x + rx, c.y + ry}; }
inline Box Grown(Box b, float by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }
inline Box Join(Box a, Box b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
inline Box Meet(Box a, Box b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// ---- Shapes: float operator()(Vec2) gives the signed distance, bounds() the box. ----
// `exact` says the distance never overstates the true one (it changes by at most one unit
// per unit moved); the canvas may then settle whole tiles of pixels from one sample.

struct Circle {
  static constexpr bool exact = true;
  Vec2 c;
  float r;
  float operator()(Vec2 p) const { return Length(p - c) - r; }
  Box bounds() const { return Around(c, r, r); }
};

// Close to a true distance near the edge, which is all the coverage ramp needs.
struct Ellipse {
  static constexpr bool exact = false;
  Vec2 c;
  float rx, ry;
  float operator()(Vec2 p) const {
    const Vec2 q = p - c;
    const float k0 = std::sqrt(q.x * q.x / (rx * rx) + q.y * q.y / (ry * ry));
    const float k1 = std::sqrt(q.x * q.x / (rx * rx * rx * rx) + q.y * q.y / (ry * ry * ry * ry));
    return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
  }
  Box bounds() const { return Around(c, rx, ry); }
};

// A rectangle of half sizes hw x hh with corners rounded by r (r <= min(hw, hh)).
struct RoundRect {
  static constexpr bool exact = true;
  Vec2 c;
  float hw, hh, r;
  float operator()(Vec2 p) const {
    const float qx = std::abs(p.x - c.x) - (hw - r), qy = std::abs(p.y - c.y) - (hh - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
  }
  Box bounds() const { return Around(c, hw, hh); }
};

// A thick segment with round ends, half width r.
struct Capsule {
  static constexpr bool exact = true;
  Vec2 a, b;
  float r;
  float operator()(Vec2 p) const {
    const Vec2 pa = p - a, ba = b - a;
    const float bb = Dot(ba, ba);
    const float h = bb > 0 ? std::clamp(Dot(pa, ba) / bb, 0.0f, 1.0f) : 0.0f;
    return Length(pa - ba * h) - r;
  }
  Box bounds() const { return Grown(Join(Around(a, 0, 0), Around(b, 0, 0)), r); }
};

// A thick circular arc with round ends: centre, radius, middle angle and half opening
// (radians, counter-clockwise from +x), half width r.
struct Arc {
  static constexpr bool exact = true;
  Vec2 c;
  float radius, middle, halfOpening, r;
  Arc(Vec2 c_, float radius_, float middle_, float halfOpening_, float r_)
      : c(c_), radius(radius_), middle(middle_), halfOpening(halfOpening_), r(r_),
        cosMiddle(std::cos(middle_)), sinMiddle(std::sin(middle_)), cosHalf(std::cos(halfOpening_)),
        end{radius_ * std::cos(halfOpening_), radius_ * std::sin(halfOpening_)} {}
  float operator()(Vec2 p) const {
    const Vec2 d = p - c;
    const Vec2 q{d.x * cosMiddle + d.y * sinMiddle, -d.x * sinMiddle + d.y * cosMiddle};
    const float len = Length(q);
    if (q.x >= len * cosHalf) return std::abs(len - radius) - r;  // within the opening
    return Length(q - Vec2{end.x, q.y < 0 ? -end.y : end.y}) - r;
  }
  Box bounds() const { return Around(c, radius + r, radius + r); }

 private:
  float cosMiddle, sinMiddle, cosHalf;
  Vec2 end;
};

// A closed polygon (any winding, even-odd inside), exact distance.
struct Polygon {
  static constexpr bool exact = true;
  std::vector<Vec2> points;
  float operator()(Vec2 p) const {
    float d = Dot(p - points[0], p - points[0]);
    float sign = 1;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const Vec2 e = points[j] - points[i], w = p - points[i];
      const Vec2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
      d = std::min(d, Dot(b, b));
      const bool c1 = p.y >= points[i].y, c2 = p.y < points[j].y, c3 = e.x * w.y > e.y * w.x;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
  }
  Box bounds() const {
    Box b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (Vec2 p : points) b = Join(b, Around(p, 0, 0));
    return b;
  }
};

// An open thick polyline with round joints and ends, half width r.
struct Path {
  static constexpr bool exact = true;
  std::vector<Vec2> points;
  float r;
  float operator()(Vec2 p) const {
    float d = Length(p - points[0]) - r;
    for (size_t i = 1; i < points.size(); ++i) d = std::min(d, Capsule{points[i - 1], points[i], r}(p));
    return d;
  }
  Box bounds() const { return Grown(Polygon{points}.bounds(), r); }
};

// ---- Combinators. ----

template <class A, class B>
struct UnionShape {
  static constexpr bool exact = A::exact && B::exact;
  A a;
  B b;
  float operator()(Vec2 p) const { return std::min(a(p), b(p)); }
  Box bounds() const { return Join(a.bounds(), b.bounds()); }
};
template <class A, class B>
struct CutShape {
  static constexpr bool exact = A::exact && B::exact;
  A a;
  B b;
  float operator()(Vec2 p) const { return std::max(a(p), -b(p)); }
  Box bounds() const { return a.bounds(); }
};
template <class A, class B>
struct MeetShape {
  static constexpr bool exact = A::exact && B::exact;
  A a;
  B b;
  float operator()(Vec2 p) const { return std::max(a(p), b(p)); }
  Box bounds() const { return Meet(a.bounds(), b.bounds()); }
};
template <class A>
struct GrownShape {
  static constexpr bool exact = A::exact;
  A a;
  float by;  // positive grows, negative shrinks; growing also rounds the corners
  float operator()(Vec2 p) const { return a(p) - by; }
  Box bounds() const { return Grown(a.bounds(), std::max(by, 0.0f)); }
};
template <class A>
struct StrokeShape {
  static constexpr bool exact = A::exact;
  A a;
  float halfWidth;  // a band of this half width centred on the outline
  float operator()(Vec2 p) const { return std::abs(a(p)) - halfWidth; }
  Box bounds() const { return Grown(a.bounds(), halfWidth); }
};
template <class A>
struct TurnedShape {
  static constexpr bool exact = A::exact;
  A a;
  Vec2 pivot;
  float radians;  // counter-clockwise
  TurnedShape(A a_, Vec2 pivot_, float radians_)
      : a(std::move(a_)), pivot(pivot_), radians(radians_), cosA(std::cos(radians_)), sinA(std::sin(radians_)) {}
  float operator()(Vec2 p) const {
    const Vec2 d = p - pivot;
    return a(pivot + Vec2{d.x * cosA + d.y * sinA, -d.x * sinA + d.y * cosA});
  }
  Box bounds() const {
    const Box b = a.bounds();
    Box out = Around(pivot + Rotated(Vec2{b.x0, b.y0} - pivot, radians), 0, 0);
    for (Vec2 corner : {Vec2{b.x1, b.y0}, Vec2{b.x0, b.y1}, Vec2{b.x1, b.y1}})
      out = Join(out, Around(pivot + Rotated(corner - pivot, radians), 0, 0));
    return out;
  }

 private:
  float cosA, sinA;
};
template <class A>
struct MovedShape {
  static constexpr bool exact = A::exact;
  A a;
  Vec2 by;
  float operator()(Vec2 p) const { return a(p - by); }
  Box bounds() const {
    const Box b = a.bounds();
    return {b.x0 + by.x, b.y0 + by.y, b.x1 + by.x, b.y1 + by.y};
  }
};

template <class A, class B> UnionShape<A, B> Union(A a, B b) { return {std::move(a), std::move(b)}; }
template <class A, class B> CutShape<A, B> Cut(A a, B b) { return {std::move(a), std::move(b)}; }
template <class A, class B> MeetShape<A, B> Meet(A a, B b) { return {std::move(a), std::move(b)}; }
template <class A> GrownShape<A> Grow(A a, float by) { return {std::move(a), by}; }
template <class A> StrokeShape<A> Stroke(A a, float halfWidth) { return {std::move(a), halfWidth}; }
template <class A> TurnedShape<A> Turn(A a, Vec2 pivot, float radians) { return TurnedShape<A>(std::move(a), pivot, radians); }
template <class A> MovedShape<A> Move(A a, Vec2 by) { return {std::move(a), by}; }

// Regular star polygon: `points` tips at radius outer, notches at radius inner, first tip up.
Polygon StarPolygon(Vec2 c, float outer, float inner, int points, float turnRadians = 0);
// Regular n-gon with its first corner up.
Polygon RegularPolygon(Vec2 c, float radius, int sides, float turnRadians = 0);
// A heart of about 2r x 2r centred on c.
Polygon HeartPolygon(Vec2 c, float r);

// ---- Paints: operator()(Vec2) gives a straight-alpha colour. ----

inline Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
inline Color Shade(Color c, float factor) {  // factor < 1 darkens, > 1 lightens towards white
  if (factor <= 1) return {c.r * factor, c.g * factor, c.b * factor, c.a};
  const float t = std::min(factor - 1, 1.0f);
  return Mix(c, Color(1, 1, 1, c.a), t);
}

struct Solid {
  Color c;
  Color operator()(Vec2) const { return c; }
};
// Linear gradient from colour a at point pa to colour b at point pb, clamped beyond.
struct Linear {
  Vec2 pa;
  Color a;
  Vec2 pb;
  Color b;
  Color operator()(Vec2 p) const {
    const Vec2 d = pb - pa;
    return Mix(a, b, std::clamp(Dot(p - pa, d) / Dot(d, d), 0.0f, 1.0f));
  }
};
// Radial gradient from inner at the centre to outer at radius r.
struct Radial {
  Vec2 c;
  float r;
  Color inner, outer;
  Color operator()(Vec2 p) const { return Mix(inner, outer, std::clamp(Length(p - c) / r, 0.0f, 1.0f)); }
};

enum class Blend {
  over,   // paint on top
  atop,   // paint on top, only where the canvas is already covered (keeps its alpha)
  erase,  // remove coverage, whatever the paint
};

// A rectangle of pixels, x0..x1 and y0..y1 inclusive, rows counted from the top.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0 || y1 < y0; }
};

// While one of these lives on a thread, the canvases made there hold only the pixels
// inside `window` and paint nothing outside it; what they hold is exactly what a whole
// canvas would have there. An empty window keeps a canvas to its size alone (SizeOnly): a
// painting run under it costs next to nothing and says how big it would be.
class PaintWindow {
 public:
  explicit PaintWindow(PixelRect window);
  ~PaintWindow();
  PaintWindow(const PaintWindow&) = delete;
  PaintWindow& operator=(const PaintWindow&) = delete;

 private:
  bool outerActive_;
  PixelRect outer_;
};

class SizeOnly : public PaintWindow {
 public:
  SizeOnly() : PaintWindow(PixelRect{}) {}
};

// Premultiplied float pixels; drawing units map to pixels by pixelsPerUnit, with the unit
// origin at the canvas centre and y pointing up.
class Canvas {
 public:
  Canvas(int widthPx, int heightPx, float pixelsPerUnit);

  int width() const { return width_; }
  int height() const { return height_; }
  float pixelsPerUnit() const { return ppu_; }
  // Half the canvas size in drawing units.
  float halfWidth() const { return width_ * 0.5f / ppu_; }
  float halfHeight() const { return height_ * 0.5f / ppu_; }

  // Fills a shape. feather widens the edge ramp to that many drawing units (soft shapes,
  // glows); opacity scales the paint's alpha.
  template <class Shape, class Paint>
  void Fill(const Shape& shape, const Paint& paint, float opacity = 1.0f, Blend blend = Blend::over,
            float feather = 0.0f) {
    if (held_.empty()) return;
    const float rampPx = std::max(1.0f, feather * ppu_);
    const Box b = Grown(shape.bounds(), (rampPx + 1) / ppu_);
    const int px0 = std::max(0, static_cast<int>(std::floor(b.x0 * ppu_ + width_ * 0.5f)));
    const int px1 = std::min(width_ - 1, static_cast<int>(std::ceil(b.x1 * ppu_ + width_ * 0.5f)));
    const int py0 = std::max(0, static_cast<int>(std::floor(height_ * 0.5f - b.y1 * ppu_)));
    const int py1 = std::min(height_ - 1, static_cast<int>(std::ceil(height_ * 0.5f - b.y0 * ppu_)));
    const bool soft = rampPx > 1.0f;
    // Walk 8 x 8 tiles; with an exact distance, one sample at a tile's centre proves it
    // wholly outside (skipped) or wholly inside (full coverage, no more samples).
    constexpr int kTile = 8;
    const float tileReach = kTile * 0.7072f + 0.5f * rampPx;  // half diagonal plus half ramp, pixels
    for (int ty = py0; ty <= py1; ty += kTile) {
      if (ty + kTile - 1 < held_.y0 || ty > held_.y1) continue;
      CheckCancelled();  // a soft shadow over a whole panel is some milliseconds
      for (int tx = px0; tx <= px1; tx += kTile) {
        const int tx1 = std::min(tx + kTile - 1, px1), ty1 = std::min(ty + kTile - 1, py1);
        if (tx1 < held_.x0 || tx > held_.x1) continue;
        int state = 0;  // 0 mixed, 1 inside, -1 outside
        if constexpr (Shape::exact) {
          const Vec2 mid{((tx + tx1 + 1) * 0.5f - width_ * 0.5f) / ppu_, (height_ * 0.5f - (ty + ty1 + 1) * 0.5f) / ppu_};
          const float d = shape(mid) * ppu_;
          state = d >= tileReach ? -1 : (d <= -tileReach ? 1 : 0);
        }
        if (state < 0) continue;
        // The tiles fall where they would on a whole canvas, so a window changes no pixel.
        for (int py = std::max(ty, held_.y0), pyEnd = std::min(ty1, held_.y1); py <= pyEnd; ++py) {
          const float y = (height_ * 0.5f - (py + 0.5f)) / ppu_;
          for (int px = std::max(tx, held_.x0), pxEnd = std::min(tx1, held_.x1); px <= pxEnd; ++px) {
            const Vec2 p{(px + 0.5f - width_ * 0.5f) / ppu_, y};
            float coverage = 1.0f;
            if (state == 0) {
              coverage = std::clamp(0.5f - shape(p) * ppu_ / rampPx, 0.0f, 1.0f);
              if (coverage <= 0) continue;
              if (soft) coverage = coverage * coverage * (3 - 2 * coverage);
            }
            Put(px, py, paint(p), coverage * opacity, blend);
          }
        }
      }
    }
  }
  template <class Shape>
  void Fill(const Shape& shape, Color color, float opacity = 1.0f, Blend blend = Blend::over,
            float feather = 0.0f) {
    Fill(shape, Solid{color}, opacity, blend, feather);
  }

  // Straight-alpha colour of one pixel (for checks and tests); clear outside the window.
  Color Pixel(int px, int py) const;
  // One pixel's alpha as ToImage gives it; 0 outside the window.
  uint8_t Alpha(int px, int py) const;
  // The pixels this canvas holds: all of them, or those in the window it was made under.
  PixelRect held() const { return held_; }
  // dither adds a fixed sub-step noise before rounding, so wide gentle gradients don't band.
  Image ToImage(bool dither = false) const;

 private:
  void Put(int px, int py, Color c, float coverage, Blend blend) {
    float* d = &premul_[Index(px, py)];
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    switch (blend) {
      case Blend::over:
        d[0] = c.r * a + d[0] * (1 - a);
        d[1] = c.g * a + d[1] * (1 - a);
        d[2] = c.b * a + d[2] * (1 - a);
        d[3] = a + d[3] * (1 - a);
        break;
      case Blend::atop:
        d[0] = c.r * a * d[3] + d[0] * (1 - a);
        d[1] = c.g * a * d[3] + d[1] * (1 - a);
        d[2] = c.b * a * d[3] + d[2] * (1 - a);
        break;
      case Blend::erase:
        for (int i = 0; i < 4; ++i) d[i] *= 1 - coverage;
        break;
    }
  }

  size_t Index(int px, int py) const {
    return (static_cast<size_t>(py - held_.y0) * (held_.x1 - held_.x0 + 1) + (px - held_.x0)) * 4;
  }

  int width_, height_;
  float ppu_;
  PixelRect held_;
  std::vector<float> premul_;  // r, g, b, a per held pixel, premultiplied
};

// Whether sprites are painted only when their pixels are asked for: in headless runs,
// where nothing is shown; a window's art is painted up front, by the loader.
bool PaintOnDemand();

// What a sprite painted on demand keeps: the painting itself, so a part of the picture
// can be painted alone (OpaqueBox) as well as the whole.
struct CanvasPainter : engine::Sprite::Painter {
  std::function<Canvas()> canvas;
  // The box of the pixels at least kPlateAlpha opaque, where the art's description gives it
  // (DescribePlate): found with no pixel painted.
  std::optional<PixelRect> plate;
};

// The opacity from which a picture's pixels belong to the plate cut from it.
constexpr uint8_t kPlateAlpha = 153;
// Gives a sprite painted on demand the box of its plate as its art's description says
// (Interface.h), for OpaqueBox at kPlateAlpha; nothing for any other sprite, whose box is
// found from its pixels.
void DescribePlate(const engine::SpritePtr& sprite, PixelRect plate);

// A sprite of `sized`'s size (a canvas of the painting made under SizeOnly) whose pixels
// paint() makes when they are first asked for.
engine::SpritePtr PaintLater(std::string name, const Canvas& sized, std::function<Canvas()> paint, bool dither = false);

// What art painted up front for a window keeps until its texture is made: its pixels, or
// only its texels, halved as that window's textures halve art painted for the design
// resolution (engine::TextureHalvings). Texels suit art drawn at most at its design size;
// not backdrops stretched over the view, nor the art that plates are cut from.
enum class Held { pixels, texels };

// A sprite of `painted` (what paint() draws, painted now). Where textures keep their own
// copy (engine::TexturesKeepPixels) it also keeps paint(), so its pixels may go once its
// texture is made and be painted again should they be asked for.
engine::SpritePtr PaintedNow(std::string name, const Canvas& painted, std::function<Canvas()> paint, bool dither = false,
                             Held held = Held::pixels);

// A sprite of what paint() (a Canvas-returning callable, copied into the sprite) draws.
// On demand, the painting runs once under SizeOnly for the sprite's size and again, for
// real, when the pixels are first asked for; either way the pixels are the same.
// Whether this thread's sprites go through a step's cache entry (CachedPaintings), and the
// sprite `name` of `sized`'s size (the painting made under SizeOnly) from it: read back, or
// made by paint() and kept.
// Either way the sprite is held as PaintedNow's are: `repaint` paints it again once its
// pixels have gone to a texture.
bool CachingPaintings();
engine::SpritePtr CachedPainting(std::string name, const Canvas& sized, const std::function<Image()>& paint,
                                 std::function<Canvas()> repaint, bool dither = false, Held held = Held::pixels);
// How often art of that size, held so, is halved for this window's textures when it keeps
// only its texels; 0 when it keeps its pixels (a picture too small to halve, or no window).
int TexelHalvings(Held held, int width, int height);
// A sprite of `sized`'s size that keeps only `texels` for its texture (made now, or read
// back from an earlier run's cache), and paints its pixels anew should they be asked for.
engine::SpritePtr HeldTexels(std::string name, const Canvas& sized, engine::Sprite::Painter::Texels texels,
                             std::function<Canvas()> paint, bool dither);
// A sprite of `sized`'s size that holds its pixels as `packed` (PreparedCache::Pack) until
// they are first asked for, and paints them anew should they be asked for again.
engine::SpritePtr HeldPacked(std::string name, const Canvas& sized, std::shared_ptr<const std::vector<uint8_t>> packed,
                             std::function<Canvas()> paint, bool dither);
// A sprite of `sized`'s size showing `pixels` (painted by paint(), now or in an earlier run),
// held as PaintedNow holds what it paints; where it would keep the pixels whole and they
// were packed (PreparedCache::Pack) as `packed`, it holds those until they are asked for.
engine::SpritePtr HeldPainting(std::string name, const Canvas& sized, std::shared_ptr<const Image> pixels,
                               std::function<Canvas()> paint, bool dither, Held held,
                               std::shared_ptr<const std::vector<uint8_t>> packed = nullptr);

template <class Paint>
engine::SpritePtr Painted(std::string name, Paint paint, bool dither = false, Held held = Held::pixels) {
  CheckCancelled();
  if (CachingPaintings()) {
    const Canvas sized = [&] {
      SizeOnly measuring;
      return paint();
    }();
    return CachedPainting(std::move(name), sized, [&] { return paint().ToImage(dither); }, paint, dither, held);
  }
  if (!PaintOnDemand()) {
    const Canvas canvas = paint();
    return PaintedNow(std::move(name), canvas, std::move(paint), dither, held);
  }
  const Canvas sized = [&] {
    SizeOnly measuring;
    return paint();
  }();
  return PaintLater(std::move(name), sized, std::move(paint), dither);
}

// The box of a sprite's pixels at least minAlpha opaque (empty when there are none). When
// the sprite waits to be painted it stays so: its described plate is taken as it is, and
// otherwise only bands along its edges are painted.
PixelRect OpaqueBox(const engine::Sprite& sprite, uint8_t minAlpha);

}  // namespace content::art

#include "content/art/Playfield.h"

#include <cstdint>

#include "content/art/Marks.h"

namespace content::art {

namespace {

int Pixels(float units, float ppu) { return std::max(1, static_cast<int>(std::lround(units * ppu))); }

// Everything below a height, as a shape to intersect with.
RoundRect Below(float y, float extent = 10.0f) { return {{0, y - extent}, extent, extent, 0}; }

}  // namespace

Canvas PaintBall(int code, bool marks) {
  const Color body = kCodeColors.at(code);
  Canvas c(Pixels(kBallDiameter, kWorldPixelsPerUnit), Pixels(kBallDiameter, kWorldPixelsPerUnit),
           kWorldPixelsPerUnit);
  const float r = kBallDiameter / 2 - 0.5f / kWorldPixelsPerUnit;
  const Circle ball{{0, 0}, r};
  c.Fill(ball, body);
  // Core shadow: a soft crescent along the lower right, leaving the middle the pure colour.
  c.Fill(Cut(ball, Circle{{-0.06f, 0.075f}, r * 1.0f}), Shade(body, 0.55f), 0.6f, Blend::atop, 0.09f);
  // Bounce light just inside the shadowed rim.
  c.Fill(Arc{{0, 0}, r - 0.045f, -0.8f, 0.55f, 0.012f}, kPaper, 0.22f, Blend::atop, 0.02f);
  // Gloss: a tilted highlight up left with a small sparkle beside it.
  c.Fill(Turn(Ellipse{{-0.2f, 0.27f}, 0.115f, 0.065f}, {-0.2f, 0.27f}, 0.65f), kPaper, 0.85f, Blend::atop,
         0.02f);
  c.Fill(Circle{{-0.05f, 0.385f}, 0.025f}, kPaper, 0.8f, Blend::atop);
  if (marks) DrawMarks(c, code, kBallMarkCentre, kBallMarkSize, MarkInk(code));
  return c;
}

Canvas PaintWall(int code, float width, float height, bool marks) {
  const Color body = kCodeColors.at(code);
  Canvas c(Pixels(width, kWorldPixelsPerUnit), Pixels(height, kWorldPixelsPerUnit), kWorldPixelsPerUnit);
  const float hw = c.halfWidth() - 0.5f / kWorldPixelsPerUnit, hh = c.halfHeight() - 0.5f / kWorldPixelsPerUnit;
  const float corner = std::min(hh, 0.07f);
  const RoundRect bar{{0, 0}, hw, hh, corner};
  c.Fill(bar, body);
  // Lower third in shade, a bright streak along the top, a darker rim: a lit, solid bar.
  c.Fill(Meet(bar, Below(-hh * 0.35f)), Shade(body, 0.6f), 0.5f, Blend::atop, hh * 0.5f);
  c.Fill(RoundRect{{0, hh * 0.62f}, hw - corner * 0.6f, hh * 0.16f, hh * 0.16f}, kPaper, 0.38f, Blend::atop,
         hh * 0.1f);
  c.Fill(Stroke(Grow(bar, -0.006f), 0.006f), Shade(body, 0.62f), 0.7f, Blend::atop);
  if (marks) DrawMarks(c, code, {0, -0.005f}, std::min(0.22f, hh * 1.45f), MarkInk(code));
  return c;
}

Canvas PaintFrame(float wallWidth, float wallHeight) {
  const float hw = wallWidth / 2 + kFrameOverhang, hh = wallHeight / 2 + kFrameOverhang;
  Canvas c(Pixels(hw * 2, kWorldPixelsPerUnit), Pixels(hh * 2, kWorldPixelsPerUnit), kWorldPixelsPerUnit);
  const float edge = 0.5f / kWorldPixelsPerUnit;
  const float border = 0.065f;
  const RoundRect outer{{0, 0}, hw - edge, hh - edge, std::min(hh - edge, 0.1f)};
  const RoundRect inner{{0, 0}, hw - border, hh - border, std::min(hh - border, 0.05f)};
  const auto ring = Cut(outer, inner);
  c.Fill(ring, Linear{{0, hh}, kSilver, {0, -hh}, kSilverDeep});
  // A bevel: light along the top of the band, dark lines on both of its edges.
  c.Fill(Meet(ring, Cut(Move(outer, {0, -0.012f}), Below(0))), kPaper, 0.45f, Blend::atop);
  c.Fill(Stroke(Grow(outer, -0.005f), 0.005f), kInk, 0.55f, Blend::atop);
  c.Fill(Stroke(Grow(inner, 0.005f), 0.005f), kInk, 0.45f, Blend::atop);
  // Small rivets at the four corners of the band.
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      const Vec2 at{sx * (hw - border * 0.5f - 0.03f), sy * (hh - border * 0.5f)};
      c.Fill(Circle{at, 0.016f}, kSilverDeep);
      c.Fill(Circle{at + Vec2{-0.004f, 0.004f}, 0.009f}, kPaper, 0.8f);
    }
  return c;
}

Canvas PaintColorButton(int code, bool marks) {
  const Color body = kCodeColors.at(code);
  Canvas c(Pixels(1, kButtonPixelsPerUnit), Pixels(1, kButtonPixelsPerUnit), kButtonPixelsPerUnit);
  const Vec2 top{0, 0.02f};
  const Circle face{top, 0.425f};
  c.Fill(Circle{{0, -0.04f}, 0.45f}, Color(0, 0, 0, 1), 0.4f, Blend::over, 0.06f);  // drop shadow
  c.Fill(Circle{{0, -0.02f}, 0.45f}, Shade(body, 0.58f));                            // the button's side
  c.Fill(face, body);
  c.Fill(Cut(face, Circle{{0, -0.03f}, 0.44f}), kPaper, 0.45f, Blend::atop, 0.015f);  // top-edge light
  c.Fill(Stroke(face, 0.006f), kPaper, 0.35f);
  c.Fill(Turn(Ellipse{{-0.2f, 0.25f}, 0.09f, 0.045f}, {-0.2f, 0.25f}, 0.75f), kPaper, 0.55f, Blend::atop,
         0.02f);
  if (marks) DrawMarks(c, code, top, 0.44f, MarkInk(code));
  return c;
}

Canvas PaintMarks(int code, float size) {
  Canvas c(Pixels(size, kWorldPixelsPerUnit), Pixels(size, kWorldPixelsPerUnit), kWorldPixelsPerUnit);
  DrawMarks(c, code, {0, 0}, size * 0.95f, MarkInk(code));
  return c;
}

Canvas PaintParticleDot() {
  Canvas c(64, 64, kWorldPixelsPerUnit);  // 0.25 m
  c.Fill(Circle{{0, 0}, 0.07f}, kPaper, 1.0f, Blend::over, 0.1f);
  c.Fill(Circle{{0, 0}, 0.05f}, kPaper);
  return c;
}

Canvas PaintParticleShard() {
  Canvas c(48, 48, kWorldPixelsPerUnit);
  Polygon shard{{{-0.075f, -0.05f}, {0.08f, -0.03f}, {0.03f, 0.08f}}};
  c.Fill(Grow(shard, 0.006f), kPaper);
  c.Fill(Polygon{{{-0.075f, -0.05f}, {0.08f, -0.03f}, {0.015f, -0.005f}}}, Color(0.8f, 0.8f, 0.85f), 1.0f,
         Blend::atop);
  return c;
}

Canvas PaintBackdrop(Backdrop tone) {
  Canvas c(512, 512, 512.0f);
  const float h = c.halfHeight();
  const bool play = tone == Backdrop::play;
  const Color top = play ? Color::FromBytes(48, 40, 104) : Color::FromBytes(74, 36, 108);
  const Color bottom = play ? Color::FromBytes(13, 14, 38) : Color::FromBytes(20, 14, 44);
  const RoundRect all{{0, 0}, c.halfWidth(), h, 0};
  c.Fill(all, Linear{{0, h}, top, {0, -h}, bottom});
  // A wide soft glow in the upper middle, as if lit from above.
  const Color glow = play ? Color::FromBytes(110, 96, 220) : Color::FromBytes(170, 80, 190);
  c.Fill(Ellipse{{0, 0.3f}, 0.55f, 0.35f}, glow, 0.28f, Blend::over, 0.6f);
  return c;
}

Canvas PaintBackdropPattern() {
  Canvas c(512, 512, 512.0f);  // one metre tile
  // A fixed pseudo-random scatter: the tile looks the same on every run.
  uint32_t state = 0x9e3779b9u;
  auto next = [&]() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0f;
  };
  constexpr int kShapes = 34;
  for (int i = 0; i < kShapes; ++i) {
    const Vec2 at{next() - 0.5f, next() - 0.5f};
    const float size = 0.012f + 0.03f * next();
    const int kind = static_cast<int>(next() * 4);
    const float alpha = 0.05f + 0.07f * next();
    const float turn = next() * kPi;
    // Draw each shape at the nine tile offsets so it wraps around the edges seamlessly.
    for (int ox = -1; ox <= 1; ++ox)
      for (int oy = -1; oy <= 1; ++oy) {
        const Vec2 p = at + Vec2{static_cast<float>(ox), static_cast<float>(oy)};
        const float sy = kBackdropStretch;
        // Rings, crosses, diamonds and sparkles only: no triangles or dots, which are marks.
        switch (kind) {
          case 0: c.Fill(Stroke(Ellipse{p, size * 1.4f, size * 1.4f * sy}, 0.0035f), kPaper, alpha); break;
          case 1: {
            const Vec2 dx = Rotated({size * 1.2f, 0}, turn), dy = Rotated({0, size * 1.2f}, turn);
            const Vec2 ex{dx.x, dx.y * sy}, ey{dy.x, dy.y * sy};
            c.Fill(Union(Capsule{p - ex, p + ex, 0.0035f}, Capsule{p - ey, p + ey, 0.0035f}), kPaper, alpha);
            break;
          }
          case 2: {
            Polygon diamond = RegularPolygon({0, 0}, size * 1.2f, 4, 0);
            for (Vec2& v : diamond.points) v = p + Vec2{v.x, v.y * sy};
            c.Fill(Stroke(diamond, 0.0035f), kPaper, alpha);
            break;
          }
          default: {
            Polygon sparkle = StarPolygon({0, 0}, size * 1.1f, size * 0.3f, 4, 0);
            for (Vec2& v : sparkle.points) v = p + Vec2{v.x, v.y * sy};
            c.Fill(sparkle, kPaper, alpha);
          }
        }
      }
  }
  return c;
}

}  // namespace content::art

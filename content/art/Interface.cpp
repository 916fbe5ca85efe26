/*
 * Paints buttons, stars, glyphs, the panel, the bars and the launcher icon from layered shapes,
 * with y pointing up and the origin at the canvas centre. Each painter returns a fresh canvas and
 * keeps nothing between calls; the interface ones get theirs from a shared helper that turns
 * canvas units into pixels, with a margin for shadows and lips. Raised buttons hand a shape and
 * three tone colours to one common routine, then add badges over the result. Fills run back to
 * front, so their order is part of the picture. The fixed plate boxes near the end depend on the
 * painters' sizes and offsets and must change with them.
 */
#include "content/art/Interface.h"

#include <stdexcept>

namespace content::art {

namespace {

// The three colours a raised shape needs: the two ends of its face gradient, and the darker edge
// that shows beneath the face.
struct ToneColors {
  Color top, bottom, lip;
};

// Button colours by tone. The switch has no default, so a compiler that checks enum switches can
// point out a new tone left without colours; count, or a value outside the enum, reaches the
// throw.
ToneColors ColorsOf(Tone tone) {
  switch (tone) {
    case Tone::green: return {Color::FromBytes(92, 226, 128), Color::FromBytes(30, 174, 94), Color::FromBytes(18, 118, 70)};
    case Tone::blue: return {Color::FromBytes(84, 162, 255), Color::FromBytes(44, 104, 232), Color::FromBytes(28, 66, 170)};
    case Tone::orange: return {Color::FromBytes(255, 184, 64), Color::FromBytes(244, 124, 22), Color::FromBytes(176, 80, 12)};
    case Tone::pink: return {Color::FromBytes(255, 118, 172), Color::FromBytes(226, 60, 132), Color::FromBytes(158, 30, 92)};
    case Tone::violet: return {Color::FromBytes(150, 112, 255), Color::FromBytes(104, 66, 232), Color::FromBytes(66, 38, 170)};
    case Tone::grey: return {Color::FromBytes(124, 128, 156), Color::FromBytes(88, 92, 118), Color::FromBytes(58, 60, 82)};
    case Tone::count: break;
  }
  throw std::out_of_range("unknown button tone");
}

// Sizes are rounded to whole pixels while the scale stays at 1.5, so a canvas may differ from the
// asked size by a fraction of a pixel. A level button asks for 200 * 1.18 = 236 units and gets 354
// pixels.
Canvas UiCanvas(float width, float height) {
  return Canvas(static_cast<int>(std::lround(width * kUiPixelsPerUnit)),
                static_cast<int>(std::lround(height * kUiPixelsPerUnit)), kUiPixelsPerUnit);
}

// Stands in for the half plane above y: a square whose bottom edge lies on y, large enough to pass
// the edges of the shapes it is met with. Above(4) covers 4 to 10004 in height.
RoundRect Above(float y, float extent = 5000.0f) { return {{0, y + extent}, extent, extent, 0}; }

// A raised shape: soft shadow, a darker lip below, the face in a top-to-bottom gradient,
// a bright top edge and a faint sheen over its upper half. depth is in drawing units.
template <class Shape>
void DrawRaised(Canvas& c, const Shape& shape, const ToneColors& tone, float depth) {
  const Box b = shape.bounds();
  // Shadow and lip are offset downwards and must come before the face, which hides the rest of
  // them. With depth 10 the shadow sits 18 units down and the lip shows as a 10-unit edge.
  c.Fill(Move(shape, {0, -depth * 1.8f}), Color(0, 0, 0, 1), 0.38f, Blend::over, depth * 2.2f);
  c.Fill(Move(shape, {0, -depth}), tone.lip);
  c.Fill(shape, Linear{{0, b.y1}, tone.top, {0, b.y0}, tone.bottom});
  // Cutting away a copy moved down leaves a sliver along the upper edge, 5 units high at depth 10.
  // It follows the outline of whatever shape is passed in.
  c.Fill(Cut(shape, Move(shape, {0, -depth * 0.5f})), kPaper, 0.35f, Blend::atop);
  c.Fill(Meet(shape, Above((b.y0 + b.y1) * 0.5f)), kPaper, 0.1f, Blend::atop, (b.y1 - b.y0) * 0.35f);
}

// The ink disc is 12% larger than the green one, so a dark ring separates the badge from what lies
// under it.
void DrawCheckBadge(Canvas& c, Vec2 at, float radius) {
  c.Fill(Circle{at, radius + radius * 0.12f}, kInk);
  c.Fill(Circle{at, radius}, Linear{at + Vec2{0, radius}, Color::FromBytes(80, 240, 140), at - Vec2{0, radius},
                                    Color::FromBytes(18, 190, 96)});
  // The tick's points are laid out for a radius of 40 and scaled from there: at radius 30, s is
  // 0.75 and the left end moves from -18 to -13.5.
  const float s = radius / 40.0f;
  c.Fill(Path{{at + Vec2{-18 * s, 0}, at + Vec2{-5 * s, -14 * s}, at + Vec2{19 * s, 13 * s}}, 6 * s}, kPaper);
}

}  // namespace

// Every measure is a fraction of size, so the lock scales as a whole, outline included. The
// shackle is a half ring continued by two straight legs of the same radius and thickness, which
// run down behind the body.
void DrawPadlock(Canvas& c, Vec2 at, float size) {
  const float s = size;
  const RoundRect body{at + Vec2{0, -0.18f * s}, 0.36f * s, 0.28f * s, 0.08f * s};
  const Arc shackle{at + Vec2{0, 0.12f * s}, 0.21f * s, kPi / 2, kPi / 2, 0.06f * s};
  const Capsule left{at + Vec2{-0.21f * s, 0.12f * s}, at + Vec2{-0.21f * s, -0.05f * s}, 0.06f * s};
  const Capsule right{at + Vec2{0.21f * s, 0.12f * s}, at + Vec2{0.21f * s, -0.05f * s}, 0.06f * s};
  const float ink = 0.035f * s;
  // The grown ink copies of the four parts go down before any part is coloured. Outlining part by
  // part would draw dark lines across the joints between shackle, legs and body.
  c.Fill(Grow(shackle, ink), kInk);
  c.Fill(Grow(left, ink), kInk);
  c.Fill(Grow(right, ink), kInk);
  c.Fill(Grow(body, ink), kInk);
  c.Fill(shackle, kSilver);
  c.Fill(left, kSilver);
  c.Fill(right, kSilver);
  // The body is filled after the legs to cover their lower ends: they reach down to -0.11 of size,
  // while the body's top is at 0.1.
  c.Fill(body, Linear{at + Vec2{0, 0.1f * s}, kGold, at + Vec2{0, -0.46f * s}, kGoldDeep});
  c.Fill(RoundRect{at + Vec2{0, -0.03f * s}, 0.3f * s, 0.05f * s, 0.05f * s}, kPaper, 0.35f, Blend::atop);
  c.Fill(Circle{at + Vec2{0, -0.15f * s}, 0.065f * s}, kInk);
  c.Fill(Grow(Polygon{{at + Vec2{-0.025f * s, -0.16f * s}, at + Vec2{0.025f * s, -0.16f * s},
                       at + Vec2{0.035f * s, -0.31f * s}, at + Vec2{-0.035f * s, -0.31f * s}}},
              0.01f * s),
         kInk);
}

// The tile is raised by 6 units to make room for its lip: it spans -84 to 96 in height, and the
// lip, 10 lower, ends at -94. The current look returns early with a ring and no tile, so it has to
// be laid over another sprite.
Canvas PaintLevelButton(LevelLook look) {
  Canvas c = UiCanvas(kLevelButtonSize * 1.18f, kLevelButtonSize * 1.18f);
  const float h = kLevelButtonSize / 2;
  const RoundRect tile{{0, 6}, h - 6, h - 10, 36};
  const bool locked = look == LevelLook::locked;
  if (look == LevelLook::current) {
    // A golden ring alone, laid over a tile of either look: around the tile and its lip, so
    // its cut is centred where the tile's is.
    const RoundRect body{{0, 1}, h - 6, h - 5, 36};
    // The soft glow goes first and the crisp ring, closer to the tile, over it.
    c.Fill(Stroke(Grow(body, 10), 8), kGold, 0.45f, Blend::over, 8);
    c.Fill(Stroke(Grow(body, 7), 6), kGold);
    return c;
  }
  DrawRaised(c, tile, ColorsOf(locked ? Tone::grey : Tone::violet), 10);
  if (locked) {
    // The darkening comes after the raised drawing, so it dims the highlights too, and before the
    // padlock, which keeps its full brightness.
    c.Fill(tile, Color(0, 0, 0, 1), 0.18f, Blend::atop);
    // The lock overhangs the tile's corner. Its outline reaches about 109 across and 113 up, which
    // the canvas margin, ending at 118, still holds; a bigger lock or a smaller margin would be
    // clipped.
    DrawPadlock(c, {h - 16, h - 14}, 64);
  }
  return c;
}

// The card spans -144 to 152 in height, and its lip ends at -154. It uses its own two colour sets
// instead of a button tone.
Canvas PaintFaceButton(FaceLook look) {
  Canvas c = UiCanvas(kFaceButtonWidth * 1.1f, kFaceButtonHeight * 1.1f);
  const float hw = kFaceButtonWidth / 2, hh = kFaceButtonHeight / 2;
  const RoundRect card{{0, 4}, hw - 8, hh - 12, 40};
  const bool locked = look == FaceLook::locked;
  const Color green = kCodeColors[5];
  if (look == FaceLook::selected) {
    // The glow and ring are painted before the card, so the card covers whatever falls inside its
    // edge.
    c.Fill(Grow(card, 12), green, 0.4f, Blend::over, 16);
    c.Fill(Stroke(Grow(card, 7), 5), green);
  }
  const ToneColors tone = locked ? ToneColors{Color::FromBytes(72, 74, 104), Color::FromBytes(50, 52, 78),
                                              Color::FromBytes(34, 34, 54)}
                                 : ToneColors{Color::FromBytes(104, 92, 196), Color::FromBytes(66, 56, 140),
                                              Color::FromBytes(42, 34, 96)};
  DrawRaised(c, card, tone, 10);
  // A soft spotlight where the face is shown, and a darker strip for the label.
  c.Fill(Circle{{0, 34}, 96}, kPaper, locked ? 0.08f : 0.2f, Blend::atop, 70);
  c.Fill(RoundRect{{0, -hh + 44}, hw - 30, 26, 26}, kInk, 0.4f, Blend::atop);
  // Padlock and check badge share the upper right corner; a look is either locked or selected, so
  // they cannot collide.
  if (locked) DrawPadlock(c, {hw - 28, hh - 26}, 66);
  if (look == FaceLook::selected) DrawCheckBadge(c, {hw - 28, hh - 30}, 30);
  return c;
}

// The chevron is written once and mirrored by d: its tip is at x = 20 for next and -20 for
// previous. It is centred on y = 4, like the disc. An inactive switch turns grey and its chevron
// drops to 45% opacity.
Canvas PaintPageSwitch(bool next, bool active) {
  Canvas c = UiCanvas(kPageSwitchSize * 1.12f, kPageSwitchSize * 1.12f);
  const float r = kPageSwitchSize / 2 - 6;
  DrawRaised(c, Circle{{0, 4}, r}, ColorsOf(active ? Tone::blue : Tone::grey), 8);
  const float d = next ? 1.0f : -1.0f;
  const Path chevron{{{-10 * d, 32}, {20 * d, 4}, {-10 * d, -24}}, 11};
  c.Fill(Move(chevron, {0, -3}), kInk, 0.25f, Blend::over, 4);
  c.Fill(chevron, kPaper, active ? 1.0f : 0.45f);
  return c;
}

// The same geometry serves both stars; the colours and facet strengths differ. The plain star
// stays near white because a tint can darken a colour but not brighten it.
Canvas PaintStar(bool gold) {
  Canvas c = UiCanvas(kStarSize * 1.1f, kStarSize * 1.1f);
  const float outer = kStarSize / 2 - 12;
  const Vec2 centre{0, -3};
  const Polygon star = StarPolygon(centre, outer, outer * 0.45f, 5);
  const Color rim = gold ? Color::FromBytes(176, 92, 8) : Color(0.55f, 0.55f, 0.58f);
  const Color top = gold ? Color::FromBytes(255, 232, 110) : kPaper;
  const Color bottom = gold ? Color::FromBytes(255, 168, 18) : Color(0.9f, 0.9f, 0.92f);
  // Growing the polygon by 10 for the rim and by 5 for the face leaves a rim 5 units wide.
  c.Fill(Grow(star, 10), rim);
  c.Fill(Grow(star, 5), Linear{{0, outer}, top, {0, -outer}, bottom});
  // Bevel: each tip is split along its spine into a lit and a shaded facet.
  for (size_t i = 0; i < star.points.size(); i += 2) {
    const Vec2 tip = star.points[i];
    // Tips sit at even indices with the notches between them. Tip 0 has its earlier notch at the
    // end of the list, index 9 of 10, hence the wrap; the last tip is index 8, so i + 1 stays in
    // range.
    const Vec2 before = star.points[(i + star.points.size() - 1) % star.points.size()];
    const Vec2 after = star.points[i + 1];
    c.Fill(Polygon{{centre, before, tip}}, kPaper, gold ? 0.3f : 0.0f, Blend::atop);
    c.Fill(Polygon{{centre, tip, after}}, Color(0, 0, 0, 1), gold ? 0.1f : 0.08f, Blend::atop);
  }
  c.Fill(Turn(Ellipse{{-16, 18}, 10, 5}, {-16, 18}, 0.7f), kPaper, 0.7f, Blend::atop, 3);
  return c;
}

Canvas PaintIcon(Icon icon) {
  Canvas c = UiCanvas(kIconSize * 1.1f, kIconSize * 1.1f);
  // Each glyph is drawn twice by the same recipe: once as a soft shadow, once in white.
  auto glyph = [&](auto&& put) {
    // The shapes have different types, so put is a generic callable that takes them one at a time.
    // A hole must be cut out of its shape before put, since nothing here can erase what has been
    // filled.
    switch (icon) {
      case Icon::soundOn:
      case Icon::soundOff: {
        put(RoundRect{{-34, 0}, 12, 15, 3});
        put(Grow(Polygon{{{-26, 15}, {-2, 36}, {-2, -36}, {-26, -15}}}, 3));
        if (icon == Icon::soundOn) {
          // Both sound waves are centred on the cone's wide end. Radii 21 and 39 with a half
          // thickness of 6 give bands of 15 to 27 and 33 to 45, leaving a gap of 6.
          put(Arc{{-2, 0}, 21, 0, 0.85f, 6});
          put(Arc{{-2, 0}, 39, 0, 0.8f, 6});
        } else {
          put(Capsule{{14, -13}, {40, 13}, 6.5f});
          put(Capsule{{14, 13}, {40, -13}, 6.5f});
        }
        break;
      }
      case Icon::back:
        put(Capsule{{-34, 0}, {40, 0}, 9});
        put(Path{{{-4, -32}, {-36, 0}, {-4, 32}}, 9});
        break;
      case Icon::next: put(Path{{{-12, -36}, {22, 0}, {-12, 36}}, 12}); break;
      case Icon::previous: put(Path{{{12, -36}, {-22, 0}, {12, 36}}, 12}); break;
      case Icon::home:
        put(Path{{{-46, 0}, {0, 42}, {46, 0}}, 8});
        put(RoundRect{{26, 28}, 6, 12, 2});
        // The door reaches down to -46, past the wall's bottom at -44, so the cut opens through
        // the lower edge instead of leaving a thin sill.
        put(Cut(RoundRect{{0, -18}, 30, 26, 5}, RoundRect{{0, -30}, 10, 16, 4}));
        break;
      case Icon::pause:
        put(RoundRect{{-17, 0}, 10, 36, 6});
        put(RoundRect{{17, 0}, 10, 36, 6});
        break;
      case Icon::play: put(Grow(Polygon{{{-22, -34}, {36, 0}, {-22, 34}}}, 6)); break;
      case Icon::video:
        put(Cut(RoundRect{{-10, 0}, 32, 26, 9}, Grow(Polygon{{{-20, -12}, {2, 0}, {-20, 12}}}, 2)));
        put(Grow(Polygon{{{26, 0}, {46, -20}, {46, 20}}}, 4));
        break;
      case Icon::close:
        put(Capsule{{-30, -30}, {30, 30}, 11});
        put(Capsule{{-30, 30}, {30, -30}, 11});
        break;
      case Icon::restart: {
        constexpr float kEnd = 70 * kPi / 180;  // the arrow's end, upper right
        // An arc takes its middle angle and half its sweep, so this one runs from 70 degrees round
        // to 370, leaving a 60-degree gap at the upper right for the arrowhead.
        put(Arc{{0, 0}, 32, kEnd + 150 * kPi / 180, 150 * kPi / 180, 8});
        const Vec2 end{32 * std::cos(kEnd), 32 * std::sin(kEnd)};
        // along is the clockwise tangent at the arc's end and out the radial direction. The end
        // lies near (10.9, 30.1), and the arrow's tip, 20 further along, near (29.7, 23.2).
        const Vec2 along{std::sin(kEnd), -std::cos(kEnd)}, out{std::cos(kEnd), std::sin(kEnd)};
        put(Grow(Polygon{{end + along * 20, end + out * 16 - along * 4, end - out * 16 - along * 4}}, 3));
        break;
      }
      case Icon::lock:
        put(Arc{{0, 8}, 20, kPi / 2, kPi / 2, 7});
        put(Capsule{{-20, 8}, {-20, -8}, 7});
        put(Capsule{{20, 8}, {20, -8}, 7});
        // The keyhole is cut from the body alone, so the legs must keep clear of it: their inner
        // edges are at x = 13 and the hole is 7 wide to each side.
        put(Cut(RoundRect{{0, -20}, 32, 24, 7},
                Union(Circle{{0, -15}, 7}, Polygon{{{-4, -17}, {4, -17}, {6, -33}, {-6, -33}}})));
        break;
      case Icon::check: put(Path{{{-36, 2}, {-12, -24}, {38, 28}}, 11}); break;
      case Icon::levels:
        for (int i = -1; i <= 1; ++i)
          for (int j = -1; j <= 1; ++j) put(RoundRect{{i * 30.0f, j * 30.0f}, 11, 11, 4});
        break;
      case Icon::endless: {
        Path loop{{}, 8};
        // A lemniscate, stretched 1.25 times in height. Step 0 is at (44, 0), step 18 at the
        // crossing in the centre and step 36 at (-44, 0); step 72 repeats the start, which closes
        // the loop.
        for (int i = 0; i <= 72; ++i) {
          const float t = 2 * kPi * i / 72, s = std::sin(t), k = 1 + s * s;
          loop.points.push_back({44 * std::cos(t) / k, 44 * s * std::cos(t) / k * 1.25f});
        }
        put(loop);
        break;
      }
      case Icon::store:
        put(Arc{{0, 14}, 18, kPi / 2, kPi / 2, 6});
        put(Grow(Polygon{{{-34, 14}, {34, 14}, {30, -40}, {-30, -40}}}, 5));
        break;
      // Neither value gets this far: the coin has returned and count has thrown before glyph is
      // called.
      case Icon::coin:
      case Icon::count: break;
    }
  };
  // The coin has colours of its own, so it skips the shadow and white passes. Its face is 6
  // smaller and 2 higher than the disc behind it, which leaves a rim of 4 at the top and 8 at the
  // bottom.
  if (icon == Icon::coin) {
    const float r = kIconSize / 2 - 10;
    c.Fill(Circle{{0, -4}, r}, Color(0, 0, 0, 1), 0.3f, Blend::over, 6);
    c.Fill(Circle{{0, 0}, r}, kGoldDeep);
    c.Fill(Circle{{0, 2}, r - 6}, Linear{{0, r}, Color::FromBytes(255, 230, 100), {0, -r}, kGold});
    c.Fill(Stroke(Circle{{0, 2}, r - 16}, 2.5f), kGoldDeep, 0.7f);
    const Polygon star = StarPolygon({0, 1}, r * 0.42f, r * 0.18f, 5);
    c.Fill(Grow(star, 2), kGoldDeep);
    c.Fill(Arc{{0, 2}, r - 11, 2.2f, 0.6f, 3}, kPaper, 0.75f);
    return c;
  }
  if (icon == Icon::count) throw std::out_of_range("unknown icon");
  // The shadow pass finishes before the white one starts; done shape by shape, a later part's
  // shadow would fall on an earlier part's white.
  glyph([&](const auto& shape) { c.Fill(Move(shape, {0, -4}), kInk, 0.3f, Blend::over, 6); });
  glyph([&](const auto& shape) { c.Fill(shape, kPaper); });
  return c;
}

Canvas PaintRoundButton(Tone tone) {
  Canvas c = UiCanvas(kRoundButtonSize * 1.12f, kRoundButtonSize * 1.12f);
  // Raising the disc by half the lip's depth centres the pair: the disc's top is at 89 and the
  // lip's bottom at -89.
  DrawRaised(c, Circle{{0, 5}, kRoundButtonSize / 2 - 6}, ColorsOf(tone), 10);
  return c;
}

Canvas PaintPillButton(Tone tone) {
  Canvas c = UiCanvas(kPillWidth * 1.06f, kPillHeight * 1.2f);
  const float hh = kPillHeight / 2 - 6;
  // A corner radius equal to the half height makes the ends full half circles.
  DrawRaised(c, RoundRect{{0, 5}, kPillWidth / 2 - 6, hh, hh}, ColorsOf(tone), 10);
  return c;
}

Canvas PaintPanel() {
  Canvas c = UiCanvas(kPanelWidth * 1.06f, kPanelHeight * 1.06f);
  const RoundRect card{{0, 0}, kPanelWidth / 2, kPanelHeight / 2, 56};
  c.Fill(Move(card, {0, -14}), Color(0, 0, 0, 1), 0.45f, Blend::over, 30);
  c.Fill(card, Linear{{0, kPanelHeight / 2}, Color::FromBytes(58, 48, 118, 245), {0, -kPanelHeight / 2},
                      Color::FromBytes(30, 26, 66, 245)});
  // Negative growth puts both rim lines inside the card, so they add nothing to its outline.
  c.Fill(Stroke(Grow(card, -4), 4), Color::FromBytes(170, 150, 255), 0.7f, Blend::atop);
  c.Fill(Stroke(Grow(card, -14), 2), kPaper, 0.12f, Blend::atop);
  return c;
}

// Track and fill use the same outline on the same canvas size, so one lies exactly over the other.
Canvas PaintBar(bool fill) {
  Canvas c = UiCanvas(kBarWidth * 1.04f, kBarHeight * 1.4f);
  const float hh = kBarHeight / 2 - 2;
  const RoundRect bar{{0, 0}, kBarWidth / 2 - 2, hh, hh};
  if (!fill) {
    c.Fill(bar, kInk, 0.6f);
    // The sliver left under the top edge is dark here, where a raised shape has a light one, so
    // the track looks sunken.
    c.Fill(Cut(bar, Move(bar, {0, -5})), Color(0, 0, 0, 1), 0.4f, Blend::atop);
    c.Fill(Stroke(bar, 1.5f), kPaper, 0.2f);
  } else {
    c.Fill(bar, Linear{{0, hh}, Color::FromBytes(255, 226, 90), {0, -hh}, Color::FromBytes(255, 150, 20)});
    c.Fill(RoundRect{{0, hh * 0.45f}, kBarWidth / 2 - hh, hh * 0.22f, hh * 0.22f}, kPaper, 0.5f, Blend::atop);
  }
  return c;
}

// As painting gives them; ArtDescription.PlatesAreWherePaintingPutsThem checks each
// against the pixels and says the new box of one whose painting changed.
PixelRect RoundButtonPlate() { return {25, 18, 276, 284}; }
// The boxes are in pixels, with the last column and row included, and take in the lip. Here the
// canvas is 700 wide and the pill 642, so it starts at 350 - 321 = 29 and ends at 670.
PixelRect PillButtonPlate() { return {29, 24, 670, 245}; }
// The card alone, without its shadow: 960 pixels wide on a canvas of 1018, from 29 to 988.
PixelRect PanelPlate() { return {29, 34, 988, 1173}; }
// The argument is ignored because track and fill have the same outline.
PixelRect BarPlate(bool) { return {21, 18, 914, 82}; }

Canvas PaintAppIcon(int pixels, IconShape shape) {
  // A maskable icon is cut to any shape by the phone, which keeps only the middle 80% of
  // it for sure: the drawing shrinks into that circle and the backdrop fills every pixel.
  constexpr float kMaskableSafeZone = 0.8f;
  const bool maskable = shape == IconShape::maskable;
  // Shrinking the scale, not the coordinates, lets both icons share the drawing code below. At 512
  // pixels the maskable scale is 409.6, so the canvas reaches 0.625 from the centre while the safe
  // circle has radius 0.5; the wall's corners, about 0.46 out, stay inside it.
  const float ppu = pixels * (maskable ? kMaskableSafeZone : 1.0f);
  Canvas c(pixels, pixels, ppu);
  const float px = 1.0f / ppu;  // one pixel in drawing units
  const Color top = Color::FromBytes(74, 52, 150), bottom = Color::FromBytes(28, 22, 66);
  if (maskable) {
    // The backdrop takes its size from the canvas and has square corners, so no pixel is left
    // clear.
    const float half = c.halfWidth();
    c.Fill(RoundRect{{0, 0}, half, half, 0}, Linear{{0, half}, top, {0, -half}, bottom});
  } else {
    // The tile leaves a small margin, as launcher icons at the usual sizes do.
    const RoundRect tile{{0, 0}, 0.46f - px, 0.46f - px, 0.11f};
    c.Fill(tile, Linear{{0, 0.46f}, top, {0, -0.46f}, bottom});
    c.Fill(Stroke(Grow(tile, -0.008f), 0.008f), kPaper, 0.18f, Blend::atop);
  }
  const Color purple = kCodeColors[4];
  // The wall: a bar of the ball's own colour across the top, the match about to be made.
  const RoundRect wall{{0, 0.29f}, 0.3f, 0.062f, 0.04f};
  c.Fill(wall, purple);
  // The shading box ends at the wall's middle line, y = 0.29, so it darkens the lower half.
  c.Fill(Meet(wall, RoundRect{{0, 0.29f - 0.1f}, 1, 0.1f, 0}), Shade(purple, 0.6f), 0.5f, Blend::atop);
  c.Fill(RoundRect{{0, 0.315f}, 0.26f, 0.012f, 0.012f}, kPaper, 0.4f, Blend::atop);
  // The ball, lit from the upper left, with two eyes looking up at the wall.
  const Circle ball{{0, -0.1f}, 0.25f};
  c.Fill(Move(ball, {0.012f, -0.02f}), Color(0, 0, 0, 1), 0.35f, Blend::over, 0.03f);
  c.Fill(ball, purple);
  // Cutting away a circle moved up and to the left leaves a crescent of shade at the lower right,
  // opposite the light.
  c.Fill(Cut(ball, Circle{{-0.03f, -0.062f}, 0.25f}), Shade(purple, 0.55f), 0.6f, Blend::atop, 0.045f);
  c.Fill(Turn(Ellipse{{-0.1f, 0.035f}, 0.058f, 0.032f}, {-0.1f, 0.035f}, 0.65f), kPaper, 0.8f, Blend::atop, 0.01f);
  for (float side : {-1.0f, 1.0f}) {
    const Vec2 eye{side * 0.085f, -0.08f};
    c.Fill(Circle{eye, 0.058f}, kPaper);
    // The raised pupil still fits its white: 0.022 + 0.03 = 0.052, under the eye's radius of
    // 0.058.
    c.Fill(Circle{eye + Vec2{0, 0.022f}, 0.03f}, kInk);
  }
  c.Fill(Arc{{0, -0.16f}, 0.07f, -kPi / 2, 0.75f, 0.014f}, kInk);
  return c;
}

}  // namespace content::art

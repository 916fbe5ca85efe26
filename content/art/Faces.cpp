/*
 * Paints a ball face by number as separate pictures: the layer under the eyes, one eye picture,
 * and sometimes an overlay above the eyes. PaintFace checks the number and sets up a Sheet, Paint
 * fills it in one case per face, and PaintEye then draws the kind of eye that case chose. The eyes
 * are not painted into the face; their spots are returned so the pupils can move between the two
 * layers. Within a layer the order of the fills is the stacking order, and a fill with Blend::atop
 * lands only where that layer already has paint.
 */
#include "content/art/Faces.h"

#include <stdexcept>
#include <string>

#include "content/art/Palette.h"
#include "content/art/Playfield.h"

namespace content::art {

namespace {

// ---- Shared measures of a face, in metres from the ball's centre. ----
constexpr float kOutline = 0.014f;  // ink outline round accessories and eye whites
constexpr float kLine = 0.017f;     // half width of mouths and brows
// Shared by the whites, the eye spots and the glasses, brows and lids placed round them, so moving
// an eye here moves much of that art. Some brows and lids repeat the numbers by hand.
constexpr Vec2 kLeftEye{-0.155f, 0.075f}, kRightEye{0.155f, 0.075f};
constexpr float kWhite = 0.1f;  // radius of an eye white
constexpr float kPupil = 0.05f;  // radius of a round pupil at scale 1
constexpr float kBallRadius = 0.5f;

// Stands in for a half plane: a box 10 by 10 whose lower edge lies at y. Above(0.27) covers y from
// 0.27 to 10.27, far more than a face needs. Meet with it cuts a shape along a level line.
RoundRect Above(float y) { return {{0, y + 5}, 5, 5, 0}; }
RoundRect Below(float y) { return {{0, y - 5}, 5, 5, 0}; }
// The ball's own outline, widened by grow so that headwear sits slightly proud of the edge.
Circle Head(float grow = 0) { return {{0, 0}, kBallRadius + grow}; }

// Takes ints so that plain literals can be passed. Values must be within 0..255; the casts would
// wrap others round.
Color Bytes(int r, int g, int b, int a = 255) {
  return Color::FromBytes(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                          static_cast<uint8_t>(a));
}

// A shape with an ink outline, in any paint.
template <class Shape, class Paint>
void Inked(Canvas& c, const Shape& shape, const Paint& paint, float outline = kOutline) {
  // The ink goes down first as a larger copy, and the shape then covers all but a rim. The outline
  // therefore adds to the size: an eye white of radius 0.1 ends at 0.114. A translucent paint
  // would let the ink show through.
  c.Fill(Grow(shape, outline), kInk);
  c.Fill(shape, paint);
}
template <class Shape>
void Inked(Canvas& c, const Shape& shape, Color color, float outline = kOutline) {
  // Wraps a plain colour in Solid and passes it to the general version above, which gradients
  // reach directly.
  Inked(c, shape, Solid{color}, outline);
}

// A tapering curved spike from a wide base to a point, along a quadratic curve.
Polygon Horn(Vec2 base, Vec2 bend, Vec2 tip, float width) {
  // Gives 21 samples on each side, so 42 points in the finished polygon.
  constexpr int kSteps = 20;
  std::vector<Vec2> left, right;
  for (int i = 0; i <= kSteps; ++i) {
    const float t = static_cast<float>(i) / kSteps, u = 1 - t;
    // A quadratic Bezier curve: it starts at base and ends at tip, but is only pulled towards bend
    // without passing through it.
    const Vec2 p = base * (u * u) + bend * (2 * u * t) + tip * (t * t);
    Vec2 d = (bend - base) * (2 * u) + (tip - bend) * (2 * t);
    // Brings the curve's derivative to unit length. The lower bound avoids a division by zero
    // where the derivative vanishes, for example at the start if bend equals base.
    d = d * (1.0f / std::max(Length(d), 1e-6f));
    const Vec2 n{-d.y, d.x};
    // The power below 1 keeps the horn fuller than a straight taper. For a width of 0.15 the half
    // width is 0.079 at the base, about 0.046 halfway and 0.004 at the tip, where the added
    // constant keeps the sides from meeting.
    const float half = width * 0.5f * std::pow(u, 0.85f) + 0.004f;
    left.push_back(p + n * half);
    right.push_back(p - n * half);
  }
  Polygon poly{left};
  // The right side is appended backwards, so the outline runs up one side and down the other
  // without crossing itself.
  poly.points.insert(poly.points.end(), right.rbegin(), right.rend());
  return poly;
}

// ---- Face parts. ----

void EyeWhite(Canvas& c, Vec2 at, float r = kWhite) { Inked(c, Circle{at, r}, kPaper); }
void EyeWhites(Canvas& c, float r = kWhite) {
  EyeWhite(c, kLeftEye, r);
  EyeWhite(c, kRightEye, r);
}
std::vector<EyeSpot> TwoEyes(float white = kWhite, float pupil = kPupil) {
  // How far a pupil may wander from the middle while its edge stays 0.008 inside the white: 0.1 -
  // 0.05 - 0.008 = 0.042 by default. A face that changes the size of its whites or pupils must
  // pass the same sizes here.
  const float reach = white - pupil - 0.008f;
  return {{kLeftEye, 1.0f, reach}, {kRightEye, 1.0f, reach}};
}

// A smile: an arc under `centre` of the given radius, opening `half` radians each side.
void Smile(Canvas& c, Vec2 centre, float radius, float half, float width = kLine) {
  // The arc is centred on straight down, so the lowest point of the mouth lies radius below
  // centre. The face cases use this to place teeth.
  c.Fill(Arc{centre, radius, -kPi / 2, half, width}, kInk);
}
void Frown(Canvas& c, Vec2 centre, float radius, float half) {
  // The same arc centred on straight up: its highest point lies radius above centre, so centre has
  // to be well below the mouth.
  c.Fill(Arc{centre, radius, kPi / 2, half, kLine}, kInk);
}

// An open laughing mouth: a half disc below the line y, with a tongue and a row of teeth.
void OpenMouth(Canvas& c, Vec2 centre, float radius, bool teeth = true) {
  // Cutting the ellipse at its own centre line gives the flat upper lip.
  const auto mouth = Meet(Ellipse{centre, radius, radius * 0.95f}, Below(centre.y));
  c.Fill(Grow(mouth, 0.006f), kInk);
  c.Fill(mouth, Bytes(120, 20, 44));
  // The tongue's circle reaches below the mouth, from 0.43 to 1.67 radii under the centre, while
  // the mouth ends at 0.95. Blend::atop trims the rest, and trims the teeth too. It tests the
  // whole layer, so other paint lying under these shapes would be coloured as well.
  c.Fill(Circle{centre + Vec2{0, -radius * 1.05f}, radius * 0.62f}, Bytes(255, 104, 128), 1.0f, Blend::atop);
  if (teeth) c.Fill(RoundRect{centre + Vec2{0, -0.012f}, radius * 0.8f, 0.02f, 0.01f}, kPaper, 1.0f, Blend::atop);
}

void Cheeks(Canvas& c, float y = -0.04f, float x = 0.27f) {
  // The last argument softens the edge, so cheeks have no outline.
  c.Fill(Ellipse{{-x, y}, 0.07f, 0.042f}, kCheek, 1.0f, Blend::over, 0.03f);
  c.Fill(Ellipse{{x, y}, 0.07f, 0.042f}, kCheek, 1.0f, Blend::over, 0.03f);
}

void Brow(Canvas& c, Vec2 a, Vec2 b, float width = kLine * 1.25f, Color color = kInk) {
  c.Fill(Capsule{a, b, width}, color);
}

void Moustache(Canvas& c, Vec2 at, float size, Color color) {
  const float s = size;
  for (float side : {-1.0f, 1.0f}) {
    // Each half is a horn that starts at the middle, dips and then rises to its tip, mirrored by
    // side. Size scales the lobes but not their outline: at 1.0 a tip is 0.19 from the middle, at
    // 1.15 about 0.22.
    Polygon lobe = Horn(at + Vec2{0, 0}, at + Vec2{side * 0.09f * s, -0.06f * s},
                        at + Vec2{side * 0.19f * s, 0.03f * s}, 0.09f * s);
    Inked(c, lobe, color, kOutline * 0.8f);
  }
  // Covers the ink where the outline of the second lobe crosses the first.
  c.Fill(Circle{at + Vec2{0, -0.005f}, 0.035f * s}, color);
}

void Nose(Canvas& c, Vec2 at, Color color, float r = 0.028f) {
  Inked(c, Ellipse{at, r * 1.2f, r}, color, kOutline * 0.7f);
  c.Fill(Circle{at + Vec2{-r * 0.4f, r * 0.35f}, r * 0.3f}, kPaper, 0.7f);
}

// The point given is the middle of the teeth's top edge, since each is centred 0.026 below it with
// a half height of 0.026.
void BuckTeeth(Canvas& c, Vec2 at) {
  for (float side : {-1.0f, 1.0f})
    Inked(c, RoundRect{at + Vec2{side * 0.022f, -0.026f}, 0.02f, 0.026f, 0.008f}, kPaper, kOutline * 0.6f);
}

// ---- Eye pictures. ----

enum class EyeKind { round, small, heart, robot, star };

// The picture is centred on the origin and has its own pixel density. One picture serves each eye
// spot of a face, so an eye can't differ between left and right.
Canvas PaintEye(EyeKind kind) {
  const int px = static_cast<int>(std::lround(kEyeSize * kEyePixelsPerUnit));
  Canvas c(px, px, kEyePixelsPerUnit);
  switch (kind) {
    case EyeKind::round:
    case EyeKind::small: {
      // The small pupil has a radius of 0.036. The highlights are scaled by r, so they shrink with
      // it.
      const float r = kind == EyeKind::round ? kPupil : kPupil * 0.72f;
      c.Fill(Circle{{0, 0}, r}, kInk);
      c.Fill(Circle{{r * 0.36f, r * 0.36f}, r * 0.33f}, kPaper);
      c.Fill(Circle{{-r * 0.35f, -r * 0.4f}, r * 0.14f}, kPaper, 0.8f);
      break;
    }
    case EyeKind::heart: {
      // The heart has a size of 0.056 and its rim adds 0.006. The Love face passes 0.058 to
      // TwoEyes for it.
      const Polygon heart = HeartPolygon({0, -0.004f}, kPupil * 1.12f);
      c.Fill(Grow(heart, 0.006f), Bytes(150, 10, 50));
      c.Fill(heart, Linear{{0, kPupil}, Bytes(255, 90, 130), {0, -kPupil}, Bytes(232, 20, 70)});
      c.Fill(Circle{{-0.022f, 0.018f}, 0.012f}, kPaper, 0.9f);
      break;
    }
    case EyeKind::robot:
      // A soft glow goes down first, then the body, then a paler core on top.
      c.Fill(Circle{{0, 0}, kPupil * 1.1f}, Bytes(40, 240, 255), 0.5f, Blend::over, 0.03f);
      c.Fill(RoundRect{{0, 0}, kPupil * 0.7f, kPupil * 0.7f, 0.012f}, Bytes(30, 210, 240));
      c.Fill(RoundRect{{0, 0}, kPupil * 0.4f, kPupil * 0.4f, 0.008f}, Bytes(210, 255, 255));
      break;
    case EyeKind::star: {
      const Polygon star = StarPolygon({0, 0}, kPupil * 1.15f, kPupil * 0.5f, 5);
      c.Fill(Grow(star, 0.006f), kInk);
      c.Fill(star, Linear{{0, kPupil}, Bytes(255, 236, 120), {0, -kPupil}, kGoldDeep});
      break;
    }
  }
  return c;
}

// ---- The faces. Each fills `f` (the layer under the eyes) and may fill an overlay. ----

struct Sheet {
  Canvas face;
  std::optional<Canvas> overlay;
  EyeKind eye = EyeKind::round;
  // The defaults fit round pupils in whites of the standard radius. A case that changes either
  // one, or shows a single eye, replaces them.
  std::vector<EyeSpot> eyes = TwoEyes();
  // Creates the overlay on first use, with the size and density of the face so that the two line
  // up. A face that never calls this has no overlay, and the library then makes no sprite for it.
  Canvas& Over() {
    if (!overlay) overlay.emplace(face.width(), face.height(), face.pixelsPerUnit());
    return *overlay;
  }
};

// Its lowest point is 0.035 - 0.17 = -0.135.
void DefaultSmile(Canvas& c) { Smile(c, {0, 0.035f}, 0.17f, 0.72f); }

void Hat(Canvas& c, float from, Color color, Color band) {
  // A cap fitted to the top of the head, from height `from` up.
  const auto dome = Meet(Head(0.018f), Above(from));
  Inked(c, dome, Linear{{0, 0.5f}, Shade(color, 1.25f), {0, from}, color});
  // Colours the lowest 0.07 of the cap. The dome must be painted before it, and details meant to
  // sit on the band must come after.
  c.Fill(Meet(dome, Below(from + 0.07f)), band, 1.0f, Blend::atop);
}

// Each case paints from back to front. Whatever has to cover the pupils goes into s.Over(); paint
// on the face layer stays beneath them.
void Paint(int n, Sheet& s) {
  Canvas& f = s.face;
  switch (n) {
    case 0:  // Smiley: the plain default face
      EyeWhites(f);
      DefaultSmile(f);
      break;
    case 1:  // Laugh
      EyeWhites(f);
      OpenMouth(f, {0, -0.045f}, 0.14f);
      break;
    case 2:  // Love
      s.eye = EyeKind::heart;
      EyeWhites(f, 0.105f);
      // The larger white and the heart leave a reach of 0.105 - 0.058 - 0.008 = 0.039.
      s.eyes = TwoEyes(0.105f, 0.058f);
      Cheeks(f);
      Smile(f, {0, 0.0f}, 0.12f, 0.7f);
      break;
    case 3: {  // Shades
      EyeWhites(f);
      f.Fill(Arc{{0.04f, 0.03f}, 0.14f, -1.2f, 0.55f, kLine}, kInk);  // a smirk
      Canvas& o = s.Over();
      for (Vec2 eye : {kLeftEye, kRightEye}) {
        // Growing the four-cornered lens by 0.02 rounds its corners.
        const auto lens = Grow(Polygon{{eye + Vec2{-0.11f, 0.06f}, eye + Vec2{0.11f, 0.06f},
                                        eye + Vec2{0.085f, -0.065f}, eye + Vec2{-0.085f, -0.065f}}},
                               0.02f);
        o.Fill(Grow(lens, 0.014f), kInk);
        // The alpha of 215 at the top and 200 at the bottom lets the moving pupils show faintly
        // through the glass.
        o.Fill(lens, Linear{eye + Vec2{0, 0.08f}, Bytes(60, 50, 110, 215), eye - Vec2{0, 0.08f}, Bytes(20, 14, 40, 200)});
        o.Fill(Capsule{eye + Vec2{-0.05f, 0.04f}, eye + Vec2{-0.08f, 0.0f}, 0.012f}, kPaper, 0.55f);
      }
      o.Fill(Capsule{kLeftEye + Vec2{0.1f, 0.045f}, kRightEye + Vec2{-0.1f, 0.045f}, 0.016f}, kInk);
      // The arms end about at the ball's edge, which lies at x = 0.474 for y = 0.16.
      o.Fill(Capsule{kLeftEye + Vec2{-0.12f, 0.05f}, {-0.47f, 0.16f}, 0.016f}, kInk);
      o.Fill(Capsule{kRightEye + Vec2{0.12f, 0.05f}, {0.47f, 0.16f}, 0.016f}, kInk);
      break;
    }
    case 4: {  // Brainy: round glasses and buck teeth
      EyeWhites(f, 0.092f);
      s.eyes = TwoEyes(0.092f);
      Smile(f, {0, 0.02f}, 0.12f, 0.55f);
      // The teeth hang from the lowest point of the smile, 0.02 - 0.12 = -0.1. Moving the smile
      // means moving them too.
      BuckTeeth(f, {0, -0.1f});
      Canvas& o = s.Over();
      for (Vec2 eye : {kLeftEye, kRightEye}) {
        o.Fill(Stroke(Circle{eye, 0.118f}, 0.02f), kInk);
        o.Fill(Circle{eye, 0.1f}, Bytes(170, 220, 255), 0.16f);
        o.Fill(Arc{eye, 0.075f, 2.2f, 0.45f, 0.01f}, kPaper, 0.7f);
      }
      o.Fill(Arc{{0, 0.05f}, 0.05f, kPi / 2, 0.9f, 0.016f}, kInk);
      o.Fill(Capsule{kLeftEye + Vec2{-0.118f, 0.02f}, {-0.46f, 0.12f}, 0.015f}, kInk);
      o.Fill(Capsule{kRightEye + Vec2{0.118f, 0.02f}, {0.46f, 0.12f}, 0.015f}, kInk);
      break;
    }
    case 5: {  // Gentleman: moustache and monocle
      EyeWhites(f);
      Moustache(f, {0, -0.075f}, 1.0f, Bytes(70, 44, 30));
      Smile(f, {0, -0.07f}, 0.07f, 0.6f, kLine * 0.8f);
      Canvas& o = s.Over();
      // The monocle is in the overlay so the pupil is seen through its faint tint, while the
      // moustache stays on the face layer.
      o.Fill(Circle{kRightEye, 0.108f}, Bytes(200, 230, 255), 0.18f);
      Inked(o, Stroke(Circle{kRightEye, 0.115f}, 0.014f), kGold, 0.008f);
      o.Fill(Path{{kRightEye + Vec2{0.08f, -0.085f}, {0.29f, -0.12f}, {0.33f, -0.22f}, {0.3f, -0.32f}}, 0.007f},
             kGoldDeep);
      o.Fill(Arc{kRightEye, 0.085f, 2.3f, 0.4f, 0.01f}, kPaper, 0.75f);
      break;
    }
    case 6: {  // Top hat, worn at a jaunty angle
      EyeWhites(f);
      DefaultSmile(f);
      const Color felt = Bytes(42, 38, 58);
      const Vec2 pivot{0, 0.38f};
      const float tilt = -0.14f;
      const RoundRect crown{{0, 0.54f}, 0.19f, 0.155f, 0.035f}, brim{{0, 0.385f}, 0.32f, 0.04f, 0.04f};
      // Every part is turned about the same pivot by the same tilt, so the hat leans as one piece.
      // The brim comes last and hides the lower edges of the crown and its ribbon.
      f.Fill(Turn(Grow(crown, kOutline), pivot, tilt), kInk);
      f.Fill(Turn(crown, pivot, tilt), Linear{{-0.2f, 0.6f}, Bytes(74, 68, 98), {0.2f, 0.5f}, felt});
      // The ribbon is 0.01 wider than the crown on each side; Blend::atop trims it to what is
      // already painted there.
      f.Fill(Turn(RoundRect{{0, 0.44f}, 0.2f, 0.045f, 0.0f}, pivot, tilt), Bytes(220, 40, 70), 1.0f, Blend::atop);
      f.Fill(Turn(Capsule{{-0.11f, 0.63f}, {-0.11f, 0.49f}, 0.018f}, pivot, tilt), kPaper, 0.22f);
      f.Fill(Turn(Grow(brim, kOutline), pivot, tilt), kInk);
      f.Fill(Turn(brim, pivot, tilt), felt);
      break;
    }
    case 7: {  // King
      EyeWhites(f);
      Cheeks(f, -0.05f);
      DefaultSmile(f);
      const Polygon crown{{{-0.24f, 0.34f}, {0.24f, 0.34f}, {0.26f, 0.64f}, {0.13f, 0.5f}, {0.0f, 0.7f},
                           {-0.13f, 0.5f}, {-0.26f, 0.64f}}};
      // Growing the polygon slightly rounds the spikes. The band, gems and tip balls follow in
      // that order, each over the last.
      Inked(f, Grow(crown, 0.01f), Linear{{0, 0.7f}, Bytes(255, 230, 110), {0, 0.34f}, kGoldDeep});
      f.Fill(RoundRect{{0, 0.385f}, 0.25f, 0.035f, 0.01f}, kGoldDeep, 0.8f, Blend::atop);
      const Color gems[3] = {kCodeColors[0], kCodeColors[2], kCodeColors[5]};
      for (int i = 0; i < 3; ++i) Inked(f, Circle{{-0.13f + 0.13f * i, 0.385f}, 0.026f}, gems[i], 0.008f);
      for (Vec2 tip : {Vec2{-0.26f, 0.655f}, Vec2{0.0f, 0.715f}, Vec2{0.26f, 0.655f}}) Inked(f, Circle{tip, 0.028f}, kGold, 0.01f);
      break;
    }
    case 8: {  // Bow, with lashes
      EyeWhites(f);
      for (Vec2 eye : {kLeftEye, kRightEye}) {
        const float side = eye.x < 0 ? -1.0f : 1.0f;
        for (int i = 0; i < 3; ++i) {
          // The lashes stand 0.35, 0.75 and 1.15 radians from straight up, and side mirrors the
          // fan between the eyes.
          const float a = kPi / 2 + side * (0.35f + 0.4f * i);
          const Vec2 dir{std::cos(a), std::sin(a)};
          f.Fill(Capsule{eye + dir * (kWhite + 0.005f), eye + dir * (kWhite + 0.045f), 0.009f}, kInk);
        }
      }
      Cheeks(f);
      Smile(f, {0, 0.0f}, 0.1f, 0.65f);
      const Vec2 knot{0.24f, 0.42f};
      const Color pink = Bytes(255, 92, 170);
      for (float side : {-1.0f, 1.0f}) {
        const Polygon lobe{{knot, knot + Rotated({side * 0.2f, 0.1f}, -0.3f), knot + Rotated({side * 0.2f, -0.1f}, -0.3f)}};
        Inked(f, Grow(lobe, 0.03f), Linear{knot + Vec2{0, 0.1f}, Shade(pink, 1.2f), knot - Vec2{0, 0.1f}, pink});
      }
      // Painted after both loops, to cover the place where their points meet.
      Inked(f, Circle{knot, 0.045f}, Shade(pink, 0.85f));
      break;
    }
    case 9: {  // DJ: headphones
      EyeWhites(f);
      OpenMouth(f, {0, -0.05f}, 0.11f);
      const Color band = Bytes(50, 50, 70);
      // The band is an arc of radius 0.52, just outside the ball's 0.5, reaching 1.2 radians to
      // each side of the top.
      Inked(f, Arc{{0, 0.02f}, 0.52f, kPi / 2, 1.2f, 0.032f}, band);
      for (float side : {-1.0f, 1.0f}) {
        Inked(f, RoundRect{{side * 0.5f, 0.0f}, 0.075f, 0.14f, 0.06f}, Bytes(36, 36, 52));
        f.Fill(RoundRect{{side * 0.5f, 0.0f}, 0.04f, 0.1f, 0.035f}, Bytes(40, 230, 220));
      }
      break;
    }
    case 10: {  // Party hat
      s.eye = EyeKind::star;
      EyeWhites(f);
      OpenMouth(f, {0, -0.04f}, 0.13f);
      const Vec2 pivot{0, 0.36f};
      const float tilt = 0.18f;
      const Polygon cone{{{-0.17f, 0.36f}, {0.17f, 0.36f}, {0.0f, 0.73f}}};
      f.Fill(Turn(Grow(Grow(cone, 0.012f), kOutline), pivot, tilt), kInk);
      f.Fill(Turn(Grow(cone, 0.012f), pivot, tilt), Bytes(64, 200, 255));
      for (int i = 0; i < 3; ++i) {
        const float y = 0.42f + 0.1f * i;
        // The stripes are wider than the cone and rely on Blend::atop to be cut to it. The
        // confetti is painted after them, since a stripe would also colour any piece already in
        // its reach.
        f.Fill(Turn(RoundRect{{0, y}, 0.3f, 0.022f, 0}, pivot, tilt), Bytes(255, 226, 60), 1.0f, Blend::atop);
      }
      // The cone's tip is 0.37 above the pivot. Turning a point 0.39 above it by the same tilt
      // puts the pompom just beyond the tip.
      Inked(f, Circle{pivot + Rotated({0, 0.39f}, tilt), 0.05f}, Bytes(255, 92, 170));
      const Color confetti[3] = {kCodeColors[0], kCodeColors[1], kCodeColors[5]};
      const Vec2 bits[5] = {{-0.36f, 0.42f}, {0.38f, 0.46f}, {-0.46f, 0.2f}, {0.5f, 0.24f}, {-0.28f, 0.6f}};
      // The colours repeat after three pieces, and each piece is turned 0.7 radians further than
      // the one before, about its own centre.
      for (int i = 0; i < 5; ++i)
        f.Fill(Turn(RoundRect{bits[i], 0.026f, 0.011f, 0.005f}, bits[i], 0.7f * i), confetti[i % 3]);
      break;
    }
    case 11: {  // Pirate: one eye, a patch and a bandana
      EyeWhite(f, kLeftEye);
      // One spot only: an eye spot on the right would show a pupil on top of the patch.
      s.eyes = {{kLeftEye, 1.0f, kWhite - kPupil - 0.008f}};
      f.Fill(Capsule{{-0.47f, 0.26f}, {0.47f, 0.02f}, 0.014f}, kInk);
      Inked(f, Ellipse{kRightEye + Vec2{0, -0.005f}, 0.1f, 0.088f}, Bytes(34, 30, 44), 0.008f);
      f.Fill(Arc{{0.04f, 0.03f}, 0.14f, -1.25f, 0.6f, kLine}, kInk);
      const Color red = Bytes(226, 40, 60);
      const auto cloth = Meet(Head(0.016f), Above(0.27f));
      // The cloth comes before its dots, which Blend::atop clips to it, and the knot is painted
      // after the tails to cover their inner ends.
      Inked(f, cloth, Linear{{0, 0.52f}, Shade(red, 1.15f), {0, 0.27f}, red});
      for (Vec2 dot : {Vec2{-0.2f, 0.36f}, Vec2{0.02f, 0.42f}, Vec2{0.22f, 0.35f}, Vec2{-0.08f, 0.33f}})
        f.Fill(Circle{dot, 0.02f}, kPaper, 1.0f, Blend::atop);
      for (float t : {-0.35f, 0.25f})
        Inked(f, Turn(Ellipse{{0.52f, 0.26f + t * 0.2f}, 0.1f, 0.035f}, {0.44f, 0.3f}, t), red);
      Inked(f, Circle{{0.45f, 0.3f}, 0.04f}, Shade(red, 0.8f));
      break;
    }
    case 12: {  // Cat: ears headband, whiskers
      const Color band = Bytes(46, 40, 66);
      for (float side : {-1.0f, 1.0f}) {
        const Polygon ear{{{side * 0.16f, 0.44f}, {side * 0.44f, 0.3f}, {side * 0.38f, 0.66f}}};
        Inked(f, Grow(ear, 0.02f), band);
        f.Fill(Polygon{{{side * 0.2f, 0.44f}, {side * 0.38f, 0.35f}, {side * 0.35f, 0.57f}}}, Bytes(255, 140, 180));
      }
      EyeWhites(f);
      Nose(f, {0, -0.03f}, Bytes(255, 120, 160), 0.024f);
      // Two nearly half-round arcs with centres 0.04 either side of the middle and radius 0.04
      // meet under the nose.
      f.Fill(Arc{{-0.04f, -0.06f}, 0.04f, -kPi / 2, 1.3f, kLine * 0.8f}, kInk);
      f.Fill(Arc{{0.04f, -0.06f}, 0.04f, -kPi / 2, 1.3f, kLine * 0.8f}, kInk);
      for (float side : {-1.0f, 1.0f})
        for (int i = -1; i <= 1; ++i)
          f.Fill(Capsule{{side * 0.16f, -0.04f + i * 0.03f}, {side * 0.36f, -0.03f + i * 0.07f}, 0.006f}, kInk);
      break;
    }
    case 13: {  // Bunny: tall ears, buck teeth
      for (float side : {-1.0f, 1.0f}) {
        const Vec2 base{side * 0.15f, 0.45f};
        const float tilt = -side * 0.22f;
        // Both ellipses of an ear turn about the same base point, which keeps the pink inside
        // centred in the white.
        Inked(f, Turn(Ellipse{base + Vec2{0, 0.15f}, 0.085f, 0.2f}, base, tilt), kPaper);
        f.Fill(Turn(Ellipse{base + Vec2{0, 0.15f}, 0.045f, 0.15f}, base, tilt), Bytes(255, 150, 186));
      }
      EyeWhites(f);
      Cheeks(f);
      Nose(f, {0, -0.03f}, Bytes(255, 120, 160), 0.022f);
      Smile(f, {0, 0.0f}, 0.09f, 0.6f);
      // Sits at the lowest point of the smile, 0 - 0.09 = -0.09.
      BuckTeeth(f, {0, -0.09f});
      break;
    }
    case 14: {  // Grumpy: brows the pupils hide under, a frown
      EyeWhites(f);
      Frown(f, {0, -0.26f}, 0.13f, 0.75f);
      Canvas& o = s.Over();
      for (float side : {-1.0f, 1.0f}) {
        const Polygon lid{{{side * 0.04f, 0.14f}, {side * 0.3f, 0.22f}, {side * 0.3f, 0.3f}, {side * 0.04f, 0.3f}}};
        // Meeting the lid with the circle of the white keeps it from spilling outside the eye. Its
        // lower edge rises from 0.14 near the nose to 0.22 at the outside, and the brow runs along
        // it.
        o.Fill(Meet(Circle{{side * 0.155f, 0.075f}, kWhite}, lid), Bytes(40, 34, 60), 0.92f);
        o.Fill(Capsule{{side * 0.05f, 0.15f}, {side * 0.28f, 0.225f}, 0.025f}, kInk);
      }
      break;
    }
    case 15: {  // Wow: tiny pupils, raised brows, round mouth
      s.eye = EyeKind::small;
      EyeWhites(f, 0.108f);
      // Large whites with small pupils leave a reach of 0.108 - 0.036 - 0.008 = 0.064, against the
      // usual 0.042.
      s.eyes = TwoEyes(0.108f, kPupil * 0.72f);
      for (Vec2 eye : {kLeftEye, kRightEye}) f.Fill(Arc{eye + Vec2{0, 0.02f}, 0.14f, kPi / 2, 0.55f, kLine}, kInk);
      Inked(f, Ellipse{{0, -0.1f}, 0.052f, 0.068f}, Bytes(120, 20, 44), 0.016f);
      f.Fill(Ellipse{{0, -0.13f}, 0.03f, 0.022f}, Bytes(255, 104, 128), 1.0f, Blend::atop);
      break;
    }
    case 16: {  // Cheeky: a wink and a tongue
      EyeWhite(f, kRightEye);
      // The winking eye is just a line on the face layer, so it gets neither a white nor a spot.
      s.eyes = {{kRightEye, 1.0f, kWhite - kPupil - 0.008f}};
      f.Fill(Path{{kLeftEye + Vec2{-0.07f, 0.0f}, kLeftEye + Vec2{0.0f, 0.04f}, kLeftEye + Vec2{0.07f, 0.0f}}, kLine},
             kInk);
      Cheeks(f, -0.05f);
      const Vec2 tongue{0.04f, -0.115f};
      Inked(f, Meet(RoundRect{tongue + Vec2{0, -0.01f}, 0.048f, 0.06f, 0.045f}, Below(tongue.y + 0.02f)),
            Bytes(255, 104, 128), 0.012f);
      f.Fill(Capsule{tongue + Vec2{0, -0.005f}, tongue + Vec2{0, -0.045f}, 0.005f}, Bytes(200, 50, 80));
      // Painted after the tongue, so the mouth line runs across its top.
      Smile(f, {0, 0.02f}, 0.14f, 0.7f);
      break;
    }
    case 17: {  // Beanie
      EyeWhites(f);
      DefaultSmile(f);
      const Color wool = Bytes(40, 190, 200);
      Hat(f, 0.23f, wool, Shade(wool, 0.8f));
      for (int i = -5; i <= 5; ++i)
        f.Fill(Capsule{{i * 0.075f, 0.245f}, {i * 0.075f, 0.285f}, 0.008f}, Shade(wool, 0.62f), 1.0f, Blend::atop);
      // All the ink goes down before any of the fills. Outlining the puffs one at a time would
      // leave ink lines between them; this way the group gets a single outer contour. The chef's
      // hat, the flower's petals and the wizard's brows are built the same way.
      for (Vec2 puff : {Vec2{0, 0.56f}, Vec2{-0.05f, 0.53f}, Vec2{0.05f, 0.53f}, Vec2{0, 0.6f}})
        f.Fill(Grow(Circle{puff, 0.05f}, kOutline), kInk);
      for (Vec2 puff : {Vec2{0, 0.56f}, Vec2{-0.05f, 0.53f}, Vec2{0.05f, 0.53f}, Vec2{0, 0.6f}})
        f.Fill(Circle{puff, 0.05f}, Bytes(255, 240, 250));
      break;
    }
    case 18: {  // Cap, worn to the side
      EyeWhites(f);
      Smile(f, {0.02f, 0.03f}, 0.15f, 0.65f);
      Brow(f, {0.08f, 0.22f}, {0.22f, 0.25f});
      const Color red = Bytes(232, 52, 64);
      // The peak precedes the cap so that the dome covers its inner end.
      Inked(f, Turn(Ellipse{{-0.36f, 0.3f}, 0.22f, 0.055f}, {-0.36f, 0.3f}, 0.25f), Shade(red, 0.75f));
      Hat(f, 0.28f, red, Shade(red, 0.85f));
      f.Fill(Arc{{0, 0.0f}, 0.42f, 1.9f, 0.28f, 0.02f}, kPaper, 0.35f, Blend::atop);
      Inked(f, Circle{{0, 0.52f}, 0.028f}, Shade(red, 0.8f), 0.01f);
      break;
    }
    case 19: {  // Viking
      EyeWhites(f);
      Moustache(f, {0, -0.07f}, 1.15f, Bytes(230, 150, 40));
      const Color bone = Bytes(250, 240, 214);
      // The horns are painted before the helmet, which hides their bases.
      for (float side : {-1.0f, 1.0f})
        Inked(f, Horn({side * 0.34f, 0.32f}, {side * 0.6f, 0.36f}, {side * 0.56f, 0.66f}, 0.15f),
              Linear{{0, 0.3f}, bone, {0, 0.66f}, Bytes(214, 196, 160)});
      Hat(f, 0.25f, Bytes(170, 178, 196), Bytes(120, 96, 60));
      // Seven rivets from x = -0.33 to 0.33. Their height of 0.285 is the middle of the helmet's
      // band, which runs from 0.25 to 0.32.
      for (int i = -3; i <= 3; ++i) f.Fill(Circle{{i * 0.11f, 0.285f}, 0.015f}, kGold, 1.0f, Blend::atop);
      f.Fill(Arc{{0, 0.0f}, 0.43f, 2.0f, 0.3f, 0.02f}, kPaper, 0.4f, Blend::atop);
      break;
    }
    case 20: {  // Angel: halo and little wings
      for (float side : {-1.0f, 1.0f}) {
        const Vec2 root{side * 0.42f, 0.06f};
        const auto wing = Turn(Ellipse{root + Vec2{side * 0.13f, 0.02f}, 0.17f, 0.1f}, root, side * 0.45f);
        Inked(f, wing, kPaper, 0.012f);
        // The feather lines follow their wing at once and turn with it about the same root, so
        // Blend::atop clips them to the wing.
        for (int i = 0; i < 2; ++i)
          f.Fill(Turn(Arc{root + Vec2{side * (0.06f + 0.07f * i), -0.06f}, 0.05f, kPi / 2, 1.0f, 0.007f}, root,
                      side * 0.45f),
                 Bytes(180, 190, 220), 1.0f, Blend::atop);
      }
      EyeWhites(f);
      Cheeks(f);
      Smile(f, {0, 0.02f}, 0.12f, 0.65f);
      // A soft glow beneath the ring; the ring itself is a stroked ellipse, open in the middle.
      f.Fill(Ellipse{{0, 0.62f}, 0.24f, 0.075f}, kGold, 0.35f, Blend::over, 0.08f);
      Inked(f, Stroke(Ellipse{{0, 0.62f}, 0.21f, 0.06f}, 0.022f), kGold, 0.01f);
      break;
    }
    case 21: {  // Devil: horns, sly brows, a fang
      const Color red = Bytes(200, 20, 40);
      for (float side : {-1.0f, 1.0f})
        Inked(f, Horn({side * 0.22f, 0.4f}, {side * 0.26f, 0.58f}, {side * 0.4f, 0.66f}, 0.13f),
              Linear{{0, 0.4f}, red, {0, 0.66f}, Bytes(255, 80, 90)});
      EyeWhites(f);
      Smile(f, {0, 0.05f}, 0.18f, 0.8f);
      // The fang comes after the smile, so it lies over the mouth line.
      Inked(f, Polygon{{{0.06f, -0.125f}, {0.11f, -0.11f}, {0.09f, -0.17f}}}, kPaper, 0.008f);
      Canvas& o = s.Over();
      for (float side : {-1.0f, 1.0f}) o.Fill(Capsule{{side * 0.06f, 0.16f}, {side * 0.27f, 0.24f}, 0.022f}, kInk);
      break;
    }
    case 22: {  // Chef
      EyeWhites(f);
      Moustache(f, {0, -0.07f}, 0.9f, Bytes(40, 34, 48));
      Smile(f, {0, -0.07f}, 0.06f, 0.6f, kLine * 0.8f);
      const Color cloth = Bytes(250, 250, 255);
      for (Vec2 puff : {Vec2{-0.15f, 0.55f}, Vec2{0.15f, 0.55f}, Vec2{0, 0.63f}})
        f.Fill(Grow(Circle{puff, 0.14f}, kOutline), kInk);
      // The hat's base gets its ink together with the puffs, before any white, so no line
      // separates them.
      f.Fill(Grow(RoundRect{{0, 0.43f}, 0.22f, 0.08f, 0.02f}, kOutline), kInk);
      for (Vec2 puff : {Vec2{-0.15f, 0.55f}, Vec2{0.15f, 0.55f}, Vec2{0, 0.63f}}) f.Fill(Circle{puff, 0.14f}, cloth);
      f.Fill(RoundRect{{0, 0.43f}, 0.22f, 0.08f, 0.02f}, Bytes(236, 236, 246));
      for (float x : {-0.1f, 0.0f, 0.1f}) f.Fill(Capsule{{x, 0.4f}, {x, 0.49f}, 0.006f}, Bytes(200, 200, 220));
      break;
    }
    case 23: {  // Flower
      EyeWhites(f);
      Cheeks(f);
      OpenMouth(f, {0, -0.04f}, 0.1f, false);
      const Vec2 at{-0.3f, 0.38f};
      Inked(f, Turn(Ellipse{at + Vec2{0.12f, -0.1f}, 0.08f, 0.035f}, at + Vec2{0.12f, -0.1f}, -0.5f), Bytes(60, 190, 90));
      for (int i = 0; i < 6; ++i) {
        const float a = i * kPi / 3;
        // Each petal is an ellipse set off from the centre by 0.085 and turned about it in steps
        // of 60 degrees.
        f.Fill(Grow(Turn(Ellipse{at + Vec2{0.085f, 0}, 0.07f, 0.045f}, at, a), kOutline), kInk);
      }
      for (int i = 0; i < 6; ++i) {
        const float a = i * kPi / 3;
        f.Fill(Turn(Ellipse{at + Vec2{0.085f, 0}, 0.07f, 0.045f}, at, a), Bytes(255, 130, 190));
      }
      Inked(f, Circle{at, 0.05f}, Bytes(255, 214, 40), 0.01f);
      break;
    }
    case 24: {  // Ninja: headband with tails, set brows
      EyeWhites(f);
      f.Fill(Capsule{{-0.06f, -0.08f}, {0.06f, -0.08f}, kLine}, kInk);
      const Color red = Bytes(226, 36, 52);
      // Meeting two half planes with the head leaves a strip from 0.22 to 0.33 that follows the
      // ball's edge.
      const auto band = Meet(Head(0.015f), Meet(Above(0.22f), Below(0.33f)));
      Inked(f, band, red);
      Inked(f, Circle{{0, 0.275f}, 0.045f}, Bytes(210, 214, 228), 0.01f);
      for (float t : {-0.5f, -0.1f})
        Inked(f, Turn(RoundRect{{0.6f, 0.27f}, 0.11f, 0.03f, 0.03f}, {0.48f, 0.28f}, t), red);
      Canvas& o = s.Over();
      for (float side : {-1.0f, 1.0f}) o.Fill(Capsule{{side * 0.06f, 0.16f}, {side * 0.26f, 0.19f}, 0.024f}, kInk);
      break;
    }
    case 25: {  // Robot
      s.eye = EyeKind::robot;
      const Color steel = Bytes(180, 190, 208);
      f.Fill(Capsule{{0, 0.45f}, {0, 0.6f}, 0.018f}, kInk);
      f.Fill(Capsule{{0, 0.45f}, {0, 0.6f}, 0.008f}, steel);
      Inked(f, Circle{{0, 0.63f}, 0.045f}, kCodeColors[0]);
      f.Fill(Circle{{-0.012f, 0.645f}, 0.014f}, kPaper, 0.8f);
      for (float side : {-1.0f, 1.0f}) {
        Inked(f, RoundRect{{side * 0.5f, 0.05f}, 0.05f, 0.1f, 0.02f}, steel);
        f.Fill(Capsule{{side * 0.5f, 0.0f}, {side * 0.5f, 0.1f}, 0.008f}, Shade(steel, 0.6f));
      }
      for (Vec2 eye : {kLeftEye, kRightEye}) {
        Inked(f, RoundRect{eye, 0.1f, 0.09f, 0.03f}, Bytes(20, 30, 50));
      }
      // Uses 0.09, the smaller half side of the dark eye panels, so a pupil stays inside
      // vertically too: 0.09 - 0.0375 - 0.008 = 0.0445.
      s.eyes = TwoEyes(0.09f, kPupil * 0.75f);
      Inked(f, RoundRect{{0, -0.1f}, 0.15f, 0.045f, 0.02f}, steel);
      for (int i = -2; i <= 2; ++i) f.Fill(Capsule{{i * 0.05f, -0.125f}, {i * 0.05f, -0.075f}, 0.008f}, Shade(steel, 0.55f));
      break;
    }
    case 26: {  // Wizard
      EyeWhites(f);
      Smile(f, {0, 0.02f}, 0.13f, 0.65f);
      const Color robe = Bytes(104, 60, 210);
      const Polygon cone = Horn({0, 0.34f}, {0.02f, 0.62f}, {0.2f, 0.74f}, 0.48f);
      Inked(f, cone, Linear{{0, 0.74f}, Shade(robe, 1.3f), {0, 0.34f}, robe});
      // The brim covers the wide base of the cone, so it has to come after it.
      Inked(f, Ellipse{{0, 0.35f}, 0.36f, 0.06f}, Shade(robe, 0.8f));
      for (Vec2 st : {Vec2{-0.07f, 0.47f}, Vec2{0.08f, 0.57f}})
        f.Fill(StarPolygon(st, 0.035f, 0.015f, 5), kGold);
      // Cutting a slightly shifted, smaller circle out of the first leaves a crescent.
      f.Fill(Cut(Circle{{-0.02f, 0.62f}, 0.03f}, Circle{{-0.008f, 0.63f}, 0.026f}), kGold);
      Canvas& o = s.Over();
      for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 3; ++i)
          o.Fill(Grow(Circle{{side * (0.09f + 0.05f * i), 0.19f + 0.012f * i}, 0.032f}, 0.006f), kInk);
      for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 3; ++i) o.Fill(Circle{{side * (0.09f + 0.05f * i), 0.19f + 0.012f * i}, 0.032f}, kPaper);
      break;
    }
    // PaintFace has already checked the number, so this is reached only if kFaceCount grows
    // without a new case.
    default:
      throw std::out_of_range("face number " + std::to_string(n) + " is outside 0..26");
  }
}

// Indexed by face number, in the order of the cases in Paint. A kFaceCount larger than the list
// would leave null pointers at the end.
const char* const kFaceNames[kFaceCount] = {
    "Smiley", "Laugh",  "Love",  "Shades",  "Brainy", "Gentleman", "Top Hat", "King",   "Bow",
    "DJ",     "Party",  "Pirate", "Cat",    "Bunny",  "Grumpy",    "Wow",     "Cheeky", "Beanie",
    "Cap",    "Viking", "Angel", "Devil",   "Chef",   "Flower",    "Ninja",   "Robot",  "Wizard",
};

// Prices rise with the face number, page by page: page 1 (faces 0 to 8) for the first wins,
// page 2 for a player who keeps at it, page 3 for the long haul.
constexpr int kFacePrices[kFaceCount] = {
    0,   50,   100,  150,  200,  300,  400,  500,  650,
    800, 1000, 1200, 1400, 1600, 1800, 2000, 2500, 3000,
    3500, 4000, 5000, 6000, 7500, 9000, 12000, 15000, 25000,
};

}  // namespace

// Face 0 costs nothing, face 8 costs 650 and face 26 costs 25000. A number outside the table
// throws instead of reading past it.
int FacePrice(int number) {
  if (number < 0 || number >= kFaceCount)
    throw std::out_of_range("face number " + std::to_string(number) + " is outside 0..26");
  return kFacePrices[number];
}

// Paints every layer anew on each call and keeps nothing, so a caller that wants one layer pays
// for them all.
FacePaint PaintFace(int number) {
  if (number < 0 || number >= kFaceCount)
    throw std::out_of_range("face number " + std::to_string(number) + " is outside 0..26");
  const int px = static_cast<int>(std::lround(kFaceLayerSize * kWorldPixelsPerUnit));
  // The members not listed take their defaults, round pupils and two standard eyes, which Paint
  // may then replace.
  Sheet sheet{Canvas(px, px, kWorldPixelsPerUnit), std::nullopt};
  Paint(number, sheet);
  // The eye picture has to wait until Paint has run, because the case sets sheet.eye. The canvases
  // are moved out, so the sheet is spent afterwards.
  return FacePaint{kFaceNames[number], std::move(sheet.face), PaintEye(sheet.eye), std::move(sheet.overlay),
                   std::move(sheet.eyes)};
}

}  // namespace content::art

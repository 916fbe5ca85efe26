#include "content/levels/LevelCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "content/art/Playfield.h"
#include "content/scenes/PlayScene.h"
#include "engine/render/Render.h"
#include "modes/FallingBall.h"
#include "state/Mode.h"

namespace content {

namespace {

using Mode = MyFunctions::Mode;

// Plain 2D geometry in metres; doubles, so the checks do not depend on rounding.
struct P {
  double x = 0, y = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, double s) { return {a.x * s, a.y * s}; }
double Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
double Length(P a) { return std::sqrt(Dot(a, a)); }

// Shapes may touch: they count as overlapping only when they go this far into each other
// (metres), and a path counts as blocked only when it comes this much closer than a ball's
// radius, so walls set edge to edge and a ball that grazes a corner pass.
constexpr double kTouch = 0.02;
// How many straight pieces a jump arc is checked in.
constexpr int kArcPieces = 48;
// The arcs' gravity: their shape does not depend on it, only their timing.
constexpr double kArcGravity = 1.0;

// A wall as drawn: an oriented box around its centre.
struct Box {
  P centre;
  P half;         // half extents along the box's own axes
  P ux, uy;       // the box's axes in the world
  P Local(P p) const {
    const P d = p - centre;
    return {Dot(d, ux), Dot(d, uy)};
  }
  std::vector<P> Corners() const {
    std::vector<P> c;
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) c.push_back(centre + ux * (sx * half.x) + uy * (sy * half.y));
    return c;
  }
};

Box MakeBox(P centre, double degrees, P size) {
  const double r = degrees * M_PI / 180.0;
  return {centre, {size.x / 2, size.y / 2}, {std::cos(r), std::sin(r)}, {-std::sin(r), std::cos(r)}};
}

// The wall as the player sees it: its art, with its frame when it shows one.
Box DrawnBox(const WallData& w) {
  const double overhang = w.hasFrame ? art::kFrameOverhang : 0;
  return MakeBox({w.position.x, w.position.y}, w.rotation,
                 {(kWallSize.x + 2 * overhang) * w.scale.x, (kWallSize.y + 2 * overhang) * w.scale.y});
}
// The wall as the ball meets it: its collider.
Box SolidBox(const WallData& w) {
  return MakeBox({w.position.x, w.position.y}, w.rotation, {kWallSize.x * w.scale.x, kWallSize.y * w.scale.y});
}

// How far two boxes go into each other along the axis that separates them best; negative
// when apart.
double Overlap(const Box& a, const Box& b) {
  double depth = 1e9;
  for (const P axis : {a.ux, a.uy, b.ux, b.uy}) {
    auto span = [&](const Box& box) {
      double lo = 1e9, hi = -1e9;
      for (P c : box.Corners()) {
        lo = std::min(lo, Dot(c, axis));
        hi = std::max(hi, Dot(c, axis));
      }
      return std::pair{lo, hi};
    };
    const auto [alo, ahi] = span(a);
    const auto [blo, bhi] = span(b);
    depth = std::min(depth, std::min(ahi, bhi) - std::max(alo, blo));
  }
  return depth;
}

// Distance from a point to a box (0 inside).
double Distance(const Box& b, P p) {
  const P l = b.Local(p);
  const double dx = std::max(std::fabs(l.x) - b.half.x, 0.0), dy = std::max(std::fabs(l.y) - b.half.y, 0.0);
  return std::sqrt(dx * dx + dy * dy);
}

double SegmentPointDistance(P a, P b, P p) {
  const P ab = b - a;
  const double len2 = Dot(ab, ab);
  const double t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  return Length(p - (a + ab * t));
}

bool SegmentsCross(P a, P b, P c, P d) {
  auto cross = [](P o, P p, P q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Distance from a segment to a box (0 when it enters it).
double Distance(const Box& box, P a, P b) {
  if (Distance(box, a) == 0 || Distance(box, b) == 0) return 0;
  const std::vector<P> c = box.Corners();
  const P ring[] = {c[0], c[1], c[3], c[2]};
  double best = std::min(Distance(box, a), Distance(box, b));
  for (int i = 0; i < 4; ++i) {
    const P p = ring[i], q = ring[(i + 1) % 4];
    if (SegmentsCross(a, b, p, q)) return 0;
    best = std::min(best, SegmentPointDistance(a, b, p));
  }
  return best;
}

// A box's bounds along the world's axes.
struct Bounds {
  P lo, hi;
  bool Touches(const Bounds& o) const { return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y; }
};
Bounds BoundsOf(const Box& b) {
  const double ex = std::fabs(b.ux.x) * b.half.x + std::fabs(b.uy.x) * b.half.y;
  const double ey = std::fabs(b.ux.y) * b.half.x + std::fabs(b.uy.y) * b.half.y;
  return {{b.centre.x - ex, b.centre.y - ey}, {b.centre.x + ex, b.centre.y + ey}};
}

// The boxes of a level in square cells, so that what lies near a place or along a path is
// found without looking at every wall: each check stays near linear in the walls. A box is
// listed in every cell its bounds touch, unless it spans many cells; those few are looked at
// by every query.
class Grid {
 public:
  explicit Grid(const std::vector<Box>& boxes) : seen_(boxes.size(), 0) {
    if (boxes.empty()) return;
    for (const Box& b : boxes) bounds_.push_back(BoundsOf(b));
    Bounds all = bounds_.front();
    std::vector<double> sizes;
    for (const Bounds& b : bounds_) {
      all = {{std::min(all.lo.x, b.lo.x), std::min(all.lo.y, b.lo.y)}, {std::max(all.hi.x, b.hi.x), std::max(all.hi.y, b.hi.y)}};
      sizes.push_back(std::max(b.hi.x - b.lo.x, b.hi.y - b.lo.y));
    }
    // Cells about as large as a typical wall, so a wall lies in a few and a cell holds a few;
    // larger where the walls are spread thin or in one long line, so the cells stay a few
    // per wall.
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    const double width = all.hi.x - all.lo.x, height = all.hi.y - all.lo.y, most = 4.0 * bounds_.size() + 1024;
    cell_ = std::max({sizes[sizes.size() / 2], 2.0 * kBallRadius, std::sqrt(width * height / most), std::max(width, height) / most});
    origin_ = all.lo;
    columns_ = static_cast<int64_t>((all.hi.x - all.lo.x) / cell_) + 1;
    rows_ = static_cast<int64_t>((all.hi.y - all.lo.y) / cell_) + 1;
    // Each cell's boxes, one list after another: counted, then placed.
    first_.assign(static_cast<size_t>(columns_ * rows_ + 1), 0);
    auto cells = [&](uint32_t i, auto each) {
      const auto [x0, y0, x1, y1] = CellsOf(bounds_[i]);
      for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = x0; x <= x1; ++x) each(static_cast<size_t>(y * columns_ + x));
    };
    for (uint32_t i = 0; i < bounds_.size(); ++i) {
      const auto [x0, y0, x1, y1] = CellsOf(bounds_[i]);
      if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsABox) large_.push_back(i);
      else cells(i, [&](size_t c) { ++first_[c + 1]; });
    }
    for (size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
    items_.resize(first_.back());
    std::vector<uint32_t> filled(first_.begin(), first_.end() - 1);
    for (uint32_t i = 0; i < bounds_.size(); ++i)
      if (large_.empty() || !std::binary_search(large_.begin(), large_.end(), i)) cells(i, [&](size_t c) { items_[filled[c]++] = i; });
  }

  // Each box whose bounds touch `area`, once, in no particular order.
  template <class Each>
  void Within(const Bounds& area, Each each) const {
    NextVisit();
    Visit(area, each);
  }
  // Each box whose bounds come within `reach` of the segment from a to b, once (and maybe
  // some a little farther), in no particular order.
  template <class Each>
  void Along(P a, P b, double reach, Each each) const {
    NextVisit();
    const double pieces = std::ceil(Length(b - a) / cell_);
    if (pieces > static_cast<double>(bounds_.size())) {  // cheaper to look at them all
      for (size_t i = 0; i < bounds_.size(); ++i) each(i);
      return;
    }
    const int n = std::max(1, static_cast<int>(pieces));
    for (int i = 0; i < n; ++i) {
      const P p = a + (b - a) * (static_cast<double>(i) / n), q = a + (b - a) * (static_cast<double>(i + 1) / n);
      Visit({{std::min(p.x, q.x) - reach, std::min(p.y, q.y) - reach}, {std::max(p.x, q.x) + reach, std::max(p.y, q.y) + reach}},
            each);
    }
  }

 private:
  static constexpr int64_t kMaxCellsABox = 64;

  // The cells an area touches, held to the grid (no box lies beyond it): x0, y0, x1, y1.
  std::array<int64_t, 4> CellsOf(const Bounds& b) const {
    auto at = [&](double v, double from, int64_t count) {
      const double c = std::floor((v - from) / cell_);
      return static_cast<int64_t>(std::clamp(c, 0.0, static_cast<double>(count - 1)));
    };
    return {at(b.lo.x, origin_.x, columns_), at(b.lo.y, origin_.y, rows_), at(b.hi.x, origin_.x, columns_),
            at(b.hi.y, origin_.y, rows_)};
  }
  void NextVisit() const {
    if (++visit_ == 0) std::fill(seen_.begin(), seen_.end(), visit_++);  // counted round: start again
  }

  template <class Each>
  void Visit(const Bounds& area, Each& each) const {
    if (bounds_.empty()) return;
    auto offer = [&](uint32_t i) {
      if (seen_[i] == visit_ || !bounds_[i].Touches(area)) return;
      seen_[i] = visit_;
      each(static_cast<size_t>(i));
    };
    for (uint32_t i : large_) offer(i);
    const auto [x0, y0, x1, y1] = CellsOf(area);
    for (int64_t y = y0; y <= y1; ++y)
      for (int64_t x = x0; x <= x1; ++x) {
        const size_t c = static_cast<size_t>(y * columns_ + x);
        for (uint32_t k = first_[c]; k < first_[c + 1]; ++k) offer(items_[k]);
      }
  }

  double cell_ = 1;
  P origin_;
  int64_t columns_ = 0, rows_ = 0;
  std::vector<Bounds> bounds_;
  std::vector<uint32_t> first_, items_;  // cell c holds items_[first_[c]] to items_[first_[c + 1] - 1]
  std::vector<uint32_t> large_;
  mutable std::vector<uint32_t> seen_;
  mutable uint32_t visit_ = 0;
};

// The points that can be among the `k` farthest of `points` from any one of them, that one
// left out: the first k + 1 convex layers (each layer the corners of the hull of what the
// layers before it left, with every point that shares a corner's place). A point inside them
// all has a corner of each layer strictly farther from wherever it is looked at from, so at
// least k others are farther; points on a hull's edge but not at a corner are so too.
std::vector<size_t> FarthestCandidates(const std::vector<P>& points, size_t k) {
  std::vector<size_t> left(points.size()), out;
  for (size_t i = 0; i < left.size(); ++i) left[i] = i;
  auto before = [&](size_t a, size_t b) {
    return points[a].x != points[b].x ? points[a].x < points[b].x : points[a].y < points[b].y;
  };
  auto same = [&](size_t a, size_t b) { return points[a].x == points[b].x && points[a].y == points[b].y; };
  auto cross = [&](size_t o, size_t a, size_t b) {
    return (points[a].x - points[o].x) * (points[b].y - points[o].y) - (points[a].y - points[o].y) * (points[b].x - points[o].x);
  };
  std::sort(left.begin(), left.end(), before);
  for (size_t layer = 0; layer <= k && !left.empty(); ++layer) {
    // The distinct places, in order; then the hull's corners by the monotone chain.
    std::vector<size_t> places;
    for (size_t i : left)
      if (places.empty() || !same(places.back(), i)) places.push_back(i);
    std::vector<size_t> hull;
    for (int pass = 0; pass < 2; ++pass) {
      const size_t base = hull.size();
      for (size_t j = 0; j < places.size(); ++j) {
        const size_t i = pass == 0 ? places[j] : places[places.size() - 1 - j];
        while (hull.size() >= base + 2 && cross(hull[hull.size() - 2], hull.back(), i) <= 0) hull.pop_back();
        hull.push_back(i);
      }
      hull.pop_back();  // each chain's last point starts the other
    }
    if (hull.empty()) hull = places;  // a single place
    std::sort(hull.begin(), hull.end(), before);
    std::vector<size_t> rest;
    for (size_t i : left) {
      // At a corner's place: `before` holds points of one place equal.
      (std::binary_search(hull.begin(), hull.end(), i, before) ? out : rest).push_back(i);
    }
    left = std::move(rest);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The points a wall's ball is aimed at (children 1..n), in the world; a corner wall that
// chooses one keeps only that one.
std::vector<P> AimPoints(const WallData& w) {
  std::vector<engine::Vector2> local = w.aimPoints;
  if (local.empty()) local.push_back({0, kWallSize.y / 2 + kBallRadius / w.scale.y});
  if (w.corner && !w.isRandomTarget) local = {local[w.mainTarget - 1]};
  const Box b = SolidBox(w);
  std::vector<P> out;
  for (engine::Vector2 l : local) out.push_back(b.centre + b.ux * (l.x * w.scale.x) + b.uy * (l.y * w.scale.y));
  return out;
}
P MeanAim(const WallData& w) {
  P sum;
  const auto aims = AimPoints(w);
  for (P p : aims) sum = sum + p;
  return sum * (1.0 / aims.size());
}

std::string WallName(size_t i) { return "walls[" + std::to_string(i) + "]"; }

// The part of the view where play is seen at the start, between the button tray and the
// header (metres); the camera of in-box and cannon levels stays there.
struct Field {
  double left, right, bottom, top;
};
Field StartField(const LevelData& d) {
  P centre{d.ballStart.x + d.cameraOffset.x, d.ballStart.y + d.cameraOffset.y};
  if (d.cameraX) centre.x = *d.cameraX;
  const double halfWidth = d.cameraSize * engine::Camera::kAspect;
  return {centre.x - halfWidth, centre.x + halfWidth, centre.y - d.cameraSize + TrayHeight(d.cameraSize),
          centre.y + d.cameraSize - HeaderHeight(d.cameraSize)};
}

class Checker {
 public:
  Checker(const LevelData& d, std::string name)
      : d_(d), name_(std::move(name)), drawn_(Boxes(d, DrawnBox)), solid_(Boxes(d, SolidBox)), drawnGrid_(drawn_),
        solidGrid_(solid_) {}

  std::vector<std::string> Run() {
    Ranges();
    Overlaps();
    View();
    if (!d_.isEndless && d_.gameMode == Mode::jump) JumpArcs();
    if (d_.gameMode == Mode::inBox) InBoxSightLines();
    if (d_.gameMode == Mode::cannon) CannonSightLines();
    if (d_.gameMode == Mode::fall) FallTemplates();
    return std::move(problems_);
  }

 private:
  void Problem(const std::string& what, const std::string& line) {
    const std::string text = name_ + ": " + what + ": " + line;
    if (seen_.insert(text).second) problems_.push_back(text);
  }

  void Ranges() {
    const int walls = static_cast<int>(d_.walls.size());
    const int k = d_.randomTargetFactor;
    if (d_.gameMode < Mode::jump || d_.gameMode > Mode::fall)
      Problem("gameMode", "expected 1 (jump), 2 (in-box), 3 (cannon) or 4 (fall)");
    if (d_.gameMode == Mode::fall) {
      if (d_.noOfHits < 1 || d_.noOfHits > kMaxFallHits)
        Problem("noOfHits", "expected 1 to " + std::to_string(kMaxFallHits) + " hits");
      if (k < 1 || k > kMaxFallFrameOdds)
        Problem("randomTargetFactor", "expected frame odds of 1 to " + std::to_string(kMaxFallFrameOdds));
      if (d_.maxNoOfWalls < FallingBall::kRowWalls)
        Problem("maxNoOfWalls", "fewer than the " + std::to_string(FallingBall::kRowWalls) + " walls of one row");
      return;
    }
    if (d_.noOfHits != 0) Problem("noOfHits", "only fall levels count hits");
    // A jump level is won once fewer walls than the target choice are left: a choice as
    // large as the walls after the first would end it at the first contact.
    if (d_.gameMode == Mode::jump && !d_.isEndless && k > walls - 1)
      Problem("randomTargetFactor", "a choice of " + std::to_string(k) + " among " + std::to_string(walls) +
                                        " walls ends the level at the first contact");
    if (d_.gameMode == Mode::inBox && k > walls)
      Problem("randomTargetFactor", "a choice of " + std::to_string(k) + " among " + std::to_string(walls) + " walls");
    if (d_.gameMode == Mode::cannon && k != 1)
      Problem("randomTargetFactor", "the cannon draws among every wall; expected 1");
  }

  void Overlaps() {
    const P ball{d_.ballStart.x, d_.ballStart.y};
    std::vector<size_t> overlapped;
    for (size_t i = 0; i < drawn_.size(); ++i) {
      // Boxes that overlap have touching bounds.
      overlapped.clear();
      drawnGrid_.Within(BoundsOf(drawn_[i]), [&](size_t j) {
        if (j > i && Overlap(drawn_[i], drawn_[j]) > kTouch) overlapped.push_back(j);
      });
      std::sort(overlapped.begin(), overlapped.end());
      for (size_t j : overlapped) Problem(WallName(i), "overlaps " + WallName(j));
      if (Distance(drawn_[i], ball) < kBallRadius - kTouch) Problem(WallName(i), "overlaps the ball's start");
      if (!d_.hasOuterFrame) continue;
      int outside = 0;
      for (P c : drawn_[i].Corners())
        outside += c.x < d_.outerMin.x || c.x > d_.outerMax.x || c.y < d_.outerMin.y || c.y > d_.outerMax.y;
      if (outside == 4) Problem(WallName(i), "outside the outer frame, out of the ball's reach");
      else if (outside > 0) Problem(WallName(i), "overlaps the outer frame");
    }
  }

  void View() {
    const Field f = StartField(d_);
    // In-box and cannon cameras stay where they start; the others follow the ball up or
    // down, and sideways unless the level fixes the camera's x.
    const bool fixed = d_.gameMode == Mode::inBox || d_.gameMode == Mode::cannon;
    const bool fixedX = fixed || !d_.cameraFollowX;
    if (!fixedX) return;
    for (size_t i = 0; i < drawn_.size(); ++i) {
      bool out = false;
      for (P c : drawn_[i].Corners()) {
        out = out || c.x < f.left - kTouch || c.x > f.right + kTouch;
        if (fixed) out = out || c.y < f.bottom - kTouch || c.y > f.top + kTouch;
      }
      if (out) Problem(WallName(i), fixed ? "outside the view (under the header or the button tray, or past a side)"
                                           : "outside the view (past a side)");
    }
  }

  // Whether the ball's path from a to b clears every wall but the ones named; the first wall
  // (by its place in the file) in the way, or -1.
  int Blocker(P a, P b, std::initializer_list<size_t> except) const {
    size_t first = solid_.size();
    solidGrid_.Along(a, b, kBallRadius, [&](size_t k) {
      if (k >= first || std::find(except.begin(), except.end(), k) != except.end()) return;
      if (Distance(solid_[k], a, b) < kBallRadius - kTouch) first = k;
    });
    return first < solid_.size() ? static_cast<int>(first) : -1;
  }

  // Every hop the level can draw: from the lowest wall, which the ball first falls on, each
  // choice among the randomTargetFactor lowest walls still in play, as the jump controller
  // makes it. A state is the wall landed on and the walls already cleared that could still
  // count.
  void JumpArcs() {
    const size_t n = d_.walls.size();
    if (n == 0 || n > 64) return;
    std::vector<P> aim;
    for (const WallData& w : d_.walls) aim.push_back(MeanAim(w));
    size_t first = 0;
    for (size_t i = 0; i < n; ++i)
      if (d_.walls[i].position.y < d_.walls[first].position.y) first = i;
    const double u = d_.jump.upFactor;
    const double offset = d_.jump.ballToWallOffset;
    const size_t k = static_cast<size_t>(std::max(1, d_.randomTargetFactor));

    std::set<std::pair<size_t, uint64_t>> seen;
    std::vector<std::pair<size_t, uint64_t>> todo{{first, uint64_t{1} << first}};
    std::set<std::pair<size_t, size_t>> hopsChecked;
    while (!todo.empty()) {
      auto [at, cleared] = todo.back();
      todo.pop_back();
      if (!seen.insert({at, cleared}).second) continue;
      const double ballY = aim[at].y;
      std::vector<size_t> list;
      for (size_t i = 0; i < n; ++i)
        if (!(cleared >> i & 1) && aim[i].y >= ballY - offset) list.push_back(i);
      // The controller wins once fewer walls than the choice are left.
      if (list.size() < k || list.empty()) continue;
      std::stable_sort(list.begin(), list.end(), [&](size_t a, size_t b) { return aim[a].y < aim[b].y; });
      for (size_t c = 0; c < std::min(k, list.size()); ++c) {
        const size_t to = list[c];
        if (hopsChecked.insert({at, to}).second) CheckArc(at, to, u);
        // Walls left below the new ball height no longer matter for the choice.
        uint64_t next = (cleared | uint64_t{1} << to);
        for (size_t i = 0; i < n; ++i)
          if ((next >> i & 1) && aim[i].y < aim[to].y - offset) next &= ~(uint64_t{1} << i);
        todo.push_back({to, next});
      }
    }
  }

  void CheckArc(size_t from, size_t to, double u) {
    for (P target : AimPoints(d_.walls[to])) {
      const P s = MeanAim(d_.walls[from]);
      const double v = target.y - s.y, h = target.x - s.x;
      if (v + u <= 0) {
        Problem(WallName(to), "too far below " + WallName(from) + " for a jump arc");
        continue;
      }
      const double a = kArcGravity;
      const double vy = std::sqrt(2 * a * (v + u));
      const double t = std::sqrt(2 * u / a) + vy / a;
      const double vx = h / t;
      P prev = s;
      for (int i = 1; i <= kArcPieces; ++i) {
        const double tau = t * i / kArcPieces;
        const P p{s.x + vx * tau, s.y + vy * tau - a * tau * tau / 2};
        if (int b = Blocker(prev, p, {from, to}); b >= 0) {
          Problem(WallName(to), "the jump arc from " + WallName(from) + " passes through " + WallName(b));
          return;
        }
        prev = p;
      }
    }
  }

  // The first shot goes from the ball's start to any wall; every later flight leaves a wall
  // for one of the randomTargetFactor walls farthest from it (with every wall still up).
  void InBoxSightLines() {
    const size_t n = d_.walls.size();
    const P start{d_.ballStart.x, d_.ballStart.y};
    for (size_t to = 0; to < n; ++to)
      for (P target : AimPoints(d_.walls[to]))
        if (int b = Blocker(start, target, {to}); b >= 0)
          Problem(WallName(to), "hidden behind " + WallName(b) + " from the ball's start");
    const size_t k = static_cast<size_t>(std::max(1, d_.randomTargetFactor));
    std::vector<P> aims;
    for (const WallData& w : d_.walls) aims.push_back(MeanAim(w));
    const std::vector<size_t> far = FarthestCandidates(aims, k);
    for (size_t from = 0; from < n; ++from) {
      const P s = aims[from];
      // Farthest first, the first in the file first among equals.
      std::vector<std::pair<double, size_t>> others;
      for (size_t i : far)
        if (i != from) others.push_back({-Length(aims[i] - s), i});
      std::sort(others.begin(), others.end());
      for (size_t c = 0; c < std::min(k, others.size()); ++c) {
        const size_t to = others[c].second;
        for (P target : AimPoints(d_.walls[to])) {
          if (Length(target - s) < d_.inBox.minDistanceToReverse) continue;  // launched away instead
          if (int b = Blocker(s, target, {from, to}); b >= 0)
            Problem(WallName(to), "hidden behind " + WallName(b) + " from " + WallName(from));
        }
      }
    }
  }

  // Every shot leaves the cannon's seat for a wall drawn among all of them.
  void CannonSightLines() {
    const P seat{d_.cannon.position.x, d_.cannon.position.y};
    for (size_t to = 0; to < d_.walls.size(); ++to)
      for (P target : AimPoints(d_.walls[to]))
        if (int b = Blocker(seat, target, {to}); b >= 0)
          Problem(WallName(to), "hidden behind " + WallName(b) + " from the cannon");
  }

  void FallTemplates() {
    const double width = 2 * d_.cameraSize * engine::Camera::kAspect;
    for (size_t i = 0; i < d_.fall.wallTemplates.size(); ++i) {
      const auto& t = d_.fall.wallTemplates[i];
      // Turned at random, a wall spans its full length across the view at worst.
      const double length = (kWallSize.x + 2 * art::kFrameOverhang) * t.scale.x;
      if (length > width)
        Problem("fall.wallTemplates[" + std::to_string(i) + "]",
                "wider than the play area (" + std::to_string(length).substr(0, 4) + " m in a view " +
                    std::to_string(width).substr(0, 4) + " m wide)");
    }
  }

  static std::vector<Box> Boxes(const LevelData& d, Box (*box)(const WallData&)) {
    std::vector<Box> boxes;
    for (const WallData& w : d.walls) boxes.push_back(box(w));
    return boxes;
  }

  const LevelData& d_;
  std::string name_;
  std::vector<Box> drawn_, solid_;
  Grid drawnGrid_, solidGrid_;
  std::vector<std::string> problems_;
  std::set<std::string> seen_;
};

}  // namespace

std::vector<std::string> CheckLevel(const LevelData& level, const std::string& name) {
  return Checker(level, name).Run();
}

std::vector<std::string> CheckLevelFile(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  try {
    return CheckLevel(LoadLevelData(path), name);
  } catch (const LevelDataError& e) {
    return {e.what()};
  }
}

}  // namespace content

#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/Translate.h"
#include "engine/ui/UI.h"

namespace engine {

// TRANSLATORS: over the whole screen while the window or page has lost the focus and play
// waits; one line of about 30 characters in large type.
const std::string kPauseText = N_("Paused \xE2\x80\x94 tap to resume");
// TRANSLATORS: under "Paused — tap to resume": the keys that resume too; about 40 characters.
const std::string kPauseKeysText = N_("or press Space, Enter or a pad's A");
const Rgba8 kFocusRingColor{255, 222, 40, 255};
const Rgba8 kFocusRingEdgeColor{20, 18, 36, 255};

namespace {

constexpr Color kNoCameraBackground = Color::FromBytes(20, 24, 40);
constexpr Color kPauseShade = Color(0, 0, 0, 0.62f);
constexpr float kPauseFontSize = 64;        // canvas units
constexpr float kPauseKeysFontSize = 44;    // the line under it
constexpr float kPauseKeysDrop = 100;       // canvas units from the first line down to it
constexpr Color kPauseKeysColor{0.85f, 0.87f, 0.95f, 1};
constexpr float kShadowOffset = 0.06f;      // of the font size, down and to the right
constexpr float kShadowAlpha = 0.45f;
constexpr int kMaxTilesPerAxis = 256;       // a tiled sprite draws at most this many tiles a side

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A sprite renderer placed under a canvas is part of the interface: it draws with the
// canvas in its place among the widgets, its sprite's size in metres read as canvas units
// (so a sprite 1.5 m across at scale 180 covers 270 units), not through the camera.
bool OnCanvas(const Component& c) {
  // The walk starts at the component's own object, so a canvas beside the sprite counts too. A
  // disabled canvas is passed over and the search goes on upwards.
  for (const Transform* t = c.transform(); t; t = t->parent())
    if (auto* canvas = t->gameObject()->GetComponent<Canvas>(); canvas && canvas->enabled()) return true;
  return false;
}

// One run of a tiled axis: local coordinates [from, to) show texture coordinates [a, b].
struct TileRun {
  // The texture coordinates stay within a single copy of the picture, 0 to 1, so drawing a run
  // needs no texture wrapping.
  float from, to, a, b;
};
// Cuts the axis wherever the scrolled texture starts a new copy, so the first and last runs may be
// partial. Length 2.5, tile 1, offset 0.25 gives [0, 0.75) showing 0.25 to 1, [0.75, 1.75) showing
// 0 to 1, and [1.75, 2.5) showing 0 to 0.75. A non-positive length or tile leaves the result
// empty, which DrawTiled checks for.
void TileRuns(float length, float tile, float offset, std::vector<TileRun>& out) {
  out.clear();
  if (length <= 0 || tile <= 0) return;
  // Whole copies of scroll make no visible difference, so just the fraction is kept; floor also
  // brings negative offsets into range, -0.25 becoming 0.75.
  offset -= std::floor(offset);
  float u = 0;
  // Past the cap the rest of the length stays undrawn, which bounds the vertex count when tiles
  // are tiny compared with the area.
  while (u < length && static_cast<int>(out.size()) < kMaxTilesPerAxis) {
    float t = u / tile + offset;
    float base = std::floor(t);
    float end = std::min(length, (base + 1.0f - offset) * tile);
    // Without this step a seam rounded to or below u would leave u standing still, and the loop
    // would add empty runs until the cap.
    if (end <= u) end = std::min(length, u + tile);  // rounding at a tile seam
    out.push_back({u, end, t - base, std::min(1.0f, end / tile + offset - base)});
    u = end;
  }
}

// The world through the main camera, in target pixels.
struct View {
  Letterbox box;
  Vector2 centre;  // of the camera, metres
  float ppm = 1;   // pixels per metre
  PixelRect viewport;  // the whole target, pixels
  PixelPoint ToPixel(Vector2 w) const {
    // World y grows upwards and pixel y downwards, hence the plus for x and the minus for y. The
    // camera centre lands in the middle of the letterboxed canvas, not of the whole target.
    return {box.offsetX + box.widthPixels() * 0.5f + (w.x - centre.x) * ppm,
            box.offsetY + box.heightPixels() * 0.5f - (w.y - centre.y) * ppm};
  }
  // Whether a disc of this radius (pixels) around p touches the view.
  bool Visible(PixelPoint p, float radius) const {
    // Tests the square around the disc, so a disc just off a corner can still pass. That errs
    // towards drawing, and never drops a disc that touches the view.
    return p.x + radius >= viewport.x && p.x - radius <= viewport.x + viewport.w && p.y + radius >= viewport.y &&
           p.y - radius <= viewport.y + viewport.h;
  }
};

class Builder {
 public:
  Builder(const Letterbox& box, DrawList& out) : box_(box), out_(out) {}

  void Frame(const DrawSettings& settings) {
    // The whole target takes the backdrop (a clear is the cheapest fill there is, which the
    // software renderer feels); the world and the canvases reach every edge of it.
    Camera* cam = Camera::main();
    DrawCommand clear;
    clear.kind = DrawCommand::Kind::Clear;
    clear.color = Rgba8::From(cam ? cam->backgroundColor : kNoCameraBackground);
    out_.commands.push_back(clear);
    const PixelRect viewport{0, 0, static_cast<float>(box_.drawableWidth), static_cast<float>(box_.drawableHeight)};
    DrawCommand clip;
    clip.kind = DrawCommand::Kind::Clip;
    clip.rect = viewport;
    out_.commands.push_back(clip);

    if (cam && cam->orthographicSize > 0) {
      View v;
      v.box = box_;
      v.centre = cam->transform()->position();
      v.ppm = box_.heightPixels() / (2.0f * cam->orthographicSize);
      v.viewport = viewport;
      World(v);
    }
    Canvases();
    if (const Button* focus = Button::focused()) FocusRing(*focus);

    if (settings.pauseOverlay) {
      DrawCommand shade;
      shade.kind = DrawCommand::Kind::Fill;
      shade.rect = viewport;
      shade.color = Rgba8::From(kPauseShade);
      out_.commands.push_back(shade);
      const PixelRect design{box_.offsetX, box_.offsetY, box_.widthPixels(), box_.heightPixels()};
      // The lines in the game's language, kept here: the list holds on to the text it draws.
      static thread_local std::string pause, keys;
      static thread_local int serial = -1;
      if (serial != LanguageSerial()) {
        serial = LanguageSerial();
        pause = tr(kPauseText);
        keys = tr(kPauseKeysText);
      }
      PlaceText(nullptr, pause, kPauseFontSize, true, 1, design, Color::white(), true);
      PixelRect below = design;
      below.y += kPauseKeysDrop * box_.scale;
      PlaceText(nullptr, keys, kPauseKeysFontSize, false, 1, below, kPauseKeysColor, true);
    }
  }

 private:
  // Gathers the live renderers, sorts them back to front and hands each to the method for its
  // kind; a renderer of another kind adds nothing. The canvas exclusion applies to sprites alone,
  // so trails and particles under a canvas still go through the camera.
  void World(const View& v) {
    renderers_.clear();
    for (Renderer* r : Engine::Get().FindAll<Renderer>())
      if (r->isActiveAndEnabled() && !(dynamic_cast<SpriteRenderer*>(r) && OnCanvas(*r))) renderers_.push_back(r);
    // The instance id settles ties, so renderers with equal sortingOrder keep their order between
    // frames whatever order FindAll returns them in.
    std::stable_sort(renderers_.begin(), renderers_.end(), [](const Renderer* a, const Renderer* b) {
      if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
      return a->instanceId() < b->instanceId();
    });
    for (Renderer* r : renderers_) {
      if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) DrawSprite(v, *sr);
      else if (auto* tr = dynamic_cast<TrailRenderer*>(r)) DrawTrail(v, *tr);
      else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) DrawParticles(v, *ps);
    }
  }

  // A picture that is off the view this frame still has its texture made ready, so the
  // frame it scrolls into view does not stall on the upload.
  void Preload(const Component& source, const Sprite& sprite, float texelsWide, float texelsHigh) {
    // Carries the same source, sprite and pixel size as the real draw would, so what is made ready
    // matches what will be asked for.
    DrawCommand d;
    d.kind = DrawCommand::Kind::Preload;
    d.source = &source;
    d.sprite = &sprite;
    d.texels = {texelsWide, texelsHigh};
    out_.commands.push_back(d);
  }

  void DrawSprite(const View& v, const SpriteRenderer& sr) {
    if (!sr.sprite || !sr.sprite->image) return;
    Color c = Mul(sr.color, sr.material().color);
    if (c.a <= 0) return;
    if (sr.tiled) {
      DrawTiled(v, sr, Rgba8::From(c));
      return;
    }
    const Transform* t = sr.transform();
    const Sprite& sp = *sr.sprite;
    Vector3 s = t->lossyScale();
    float w = sp.width() * std::fabs(s.x) * v.ppm, h = sp.height() * std::fabs(s.y) * v.ppm;
    if (w < 0.01f || h < 0.01f) return;
    // A flip and a negative scale cancel out: flipX with a scale of -1 shows the picture
    // unmirrored.
    bool mirrorX = sr.flipX != (s.x < 0), mirrorY = sr.flipY != (s.y < 0);
    // The pivot mirrors with the picture, so the object's position stays on the same spot of the
    // image. A pivotX of 0.25 on a mirrored sprite 200 pixels wide becomes 0.75 and puts the left
    // edge 150 pixels left of the position.
    float px = mirrorX ? 1.0f - sp.pivotX : sp.pivotX;
    float py = mirrorY ? 1.0f - sp.pivotY : sp.pivotY;
    PixelPoint p = v.ToPixel(t->position());
    // With the pivot inside the picture, no corner is farther from it than the diagonal, which is
    // less than w + h, so this radius holds at any rotation.
    if (!v.Visible(p, w + h)) {
      Preload(sr, sp, w, h);
      return;
    }
    DrawCommand d;
    d.kind = DrawCommand::Kind::Sprite;
    d.source = &sr;
    d.sprite = &sp;
    d.texels = {w, h};
    // pivotY is measured from the bottom and the rectangle from its top, hence 1 - py. The pivot
    // on the next line is relative to the rectangle's corner and falls exactly on p.
    d.rect = {p.x - w * px, p.y - h * (1.0f - py), w, h};
    d.pivot = {w * px, h * (1.0f - py)};
    d.angle = -t->eulerZ();  // clockwise on a y-down screen
    d.flipX = mirrorX;
    d.flipY = mirrorY;
    d.color = Rgba8::From(c);
    out_.commands.push_back(d);
  }

  // Builds one quad per visible tile piece and transforms the corners here, so rotation and scale
  // are already in the vertices and the command needs no angle. DrawSprite has already checked the
  // sprite, its image and the alpha.
  void DrawTiled(const View& v, const SpriteRenderer& sr, Rgba8 color) {
    const Sprite& sp = *sr.sprite;
    const Material& m = sr.material();
    if (m.mainTextureScale.x <= 0 || m.mainTextureScale.y <= 0) return;
    // The texture scale counts repeats per sprite length: a sprite 2 m wide with a scale of 4
    // gives tiles 0.5 m wide.
    float tileW = sp.width() / m.mainTextureScale.x, tileH = sp.height() / m.mainTextureScale.y;
    const Vector3 scale = sr.transform()->lossyScale();
    const PixelPoint texels{tileW * std::fabs(scale.x) * v.ppm, tileH * std::fabs(scale.y) * v.ppm};
    // The area is centred on the object (local units), the texture scrolls by the offset.
    TileRuns(sr.size.x, tileW, m.mainTextureOffset.x, xs_);
    TileRuns(sr.size.y, tileH, m.mainTextureOffset.y, ys_);
    // Happens when the area has no width or height; the texture is still made ready for when it
    // grows.
    if (xs_.empty() || ys_.empty()) {
      Preload(sr, sp, texels.x, texels.y);
      return;
    }
    const Transform* t = sr.transform();
    const float x0 = -sr.size.x * 0.5f, y0 = -sr.size.y * 0.5f;
    DrawCommand d;
    d.kind = DrawCommand::Kind::Geometry;
    d.source = &sr;
    d.sprite = &sp;
    d.texels = texels;
    d.color = color;
    // Taken before any index is appended, so the count after the loops covers just this command's
    // share of the common array.
    d.firstIndex = static_cast<int>(out_.indices.size());
    for (const TileRun& ry : ys_)
      for (const TileRun& rx : xs_) {
        // Indices are absolute positions in the shared vertex array. Tiles do not share corners,
        // because the texture coordinate jumps from 1 back to 0 at a seam.
        int base = static_cast<int>(out_.vertices.size());
        const float lx[2] = {x0 + rx.from, x0 + rx.to}, ly[2] = {y0 + ry.from, y0 + ry.to};
        const float tu[2] = {rx.a, rx.b}, tv[2] = {1.0f - ry.a, 1.0f - ry.b};  // image rows run top first
        for (int j = 0; j < 2; ++j)
          for (int i = 0; i < 2; ++i)
            out_.vertices.push_back({v.ToPixel(t->TransformPoint(Vector3(lx[i], ly[j]))), color, {tu[i], tv[j]}});
        // Corners run bottom left, bottom right, top left, top right, so the two triangles meet
        // along the diagonal from 1 to 2.
        for (int k : {0, 1, 2, 1, 3, 2}) out_.indices.push_back(base + k);
      }
    d.indexCount = static_cast<int>(out_.indices.size()) - d.firstIndex;
    out_.commands.push_back(d);
  }

  // Draws the trail as a ribbon: each point becomes a pair of vertices either side of the path,
  // and each neighbouring two pairs form a quad. The check on time also protects the division by
  // it further down.
  void DrawTrail(const View& v, const TrailRenderer& tr) {
    const auto& pts = tr.points();
    if (pts.empty() || tr.time <= 0) return;
    line_.clear();
    for (const auto& p : pts) line_.push_back({p.position, p.age});
    Vector2 head = tr.transform()->position();
    // Joins the ribbon to the object's present position, since the last recorded point may lag
    // behind. The distance test avoids a final segment of almost no length, which would have no
    // usable direction.
    if (tr.emitting && Vector2::Distance(head, line_.back().at) > 1e-4f) line_.push_back({head, 0.0f});
    if (line_.size() < 2) return;
    Color c = tr.material().color;
    DrawCommand d;
    d.kind = DrawCommand::Kind::Geometry;
    d.source = &tr;
    d.color = Rgba8::From(c);
    d.firstIndex = static_cast<int>(out_.indices.size());
    int first = static_cast<int>(out_.vertices.size());
    for (size_t i = 0; i < line_.size(); ++i) {
      // The direction runs from the previous point to the next, which smooths the corners; at
      // either end the point itself stands in for the missing neighbour.
      Vector2 dir = line_[std::min(i + 1, line_.size() - 1)].at - line_[i == 0 ? 0 : i - 1].at;
      dir = dir.normalized();
      Vector2 normal{-dir.y, dir.x};
      // 0 for a fresh point, 1 at the end of its life, driving both width and fade. Age 0.5 of
      // time 2 gives 0.25: widths 0.4 to 0 yield 0.3, and alpha drops to three quarters.
      float k = Mathf::Clamp01(line_[i].age / tr.time);
      float half = Mathf::Lerp(tr.startWidth, tr.endWidth, k) * 0.5f;
      Rgba8 col = Rgba8::From({c.r, c.g, c.b, c.a * (1.0f - k)});
      for (float side : {-1.0f, 1.0f})
        out_.vertices.push_back({v.ToPixel(line_[i].at + normal * (half * side)), col, {0, 0}});
      if (i > 0) {
        // First vertex of the previous pair. The quad spans that pair and the one just added, so
        // neighbouring segments share vertices and leave no gaps at the bends.
        int a = first + static_cast<int>(i - 1) * 2;
        for (int kIdx : {0, 1, 2, 1, 3, 2}) out_.indices.push_back(a + kIdx);
      }
    }
    d.indexCount = static_cast<int>(out_.indices.size()) - d.firstIndex;
    out_.commands.push_back(d);
  }

  void DrawParticles(const View& v, const ParticleSystem& ps) {
    if (ps.particles().empty()) return;
    const Sprite* sprite = ps.particleSprite && ps.particleSprite->image ? ps.particleSprite.get() : nullptr;
    // One size for the whole system, taken from the largest start size, so the requested texture
    // size does not change as particles shrink. The dot used without a sprite passes 0.
    const float largest = sprite ? ps.main.startSizeMax * v.ppm : 0.0f;
    const size_t before = out_.commands.size();
    Color tint = ps.material().color;
    for (const auto& p : ps.particles()) {
      // Each particle fades and shrinks to half its size over its life.
      float life = p.lifetime > 0 ? Mathf::Clamp01(1.0f - p.age / p.lifetime) : 1.0f;
      Color c = Mul(p.color, tint);
      c.a *= life;
      if (c.a <= 0) continue;
      // Age 1.5 of lifetime 2 leaves life at 0.25, so the particle is drawn at 0.625 of its size
      // and a quarter of its alpha.
      float size = p.size * (0.5f + 0.5f * life) * v.ppm;
      if (size < 0.25f) continue;
      PixelPoint at = v.ToPixel(p.position);
      // The full size as radius covers the square at any rotation, as its corners lie about 0.71
      // of the size from the centre.
      if (!v.Visible(at, size)) continue;
      DrawCommand d;
      d.kind = DrawCommand::Kind::Particle;
      d.source = &ps;
      d.sprite = sprite;
      d.texels = {largest, largest};
      d.rect = {at.x - size * 0.5f, at.y - size * 0.5f, size, size};
      d.pivot = {size * 0.5f, size * 0.5f};
      d.angle = -p.rotation;
      d.color = Rgba8::From(c);
      out_.commands.push_back(d);
    }
    if (out_.commands.size() == before) {  // every particle faded or off the view
      DrawCommand d;
      // Built by hand because Preload takes a sprite reference, and here the sprite may be null.
      d.kind = DrawCommand::Kind::Preload;
      d.source = &ps;
      d.sprite = sprite;  // null: the soft dot
      d.texels = {largest, largest};
      out_.commands.push_back(d);
    }
  }

  // ---- canvases

  void Canvases() {
    canvases_.clear();
    for (Canvas* c : Engine::Get().FindAll<Canvas>())
      if (c->isActiveAndEnabled()) canvases_.push_back(c);
    std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
      if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
      return a->instanceId() < b->instanceId();
    });
    for (Canvas* c : canvases_) {
      // A canvas nested in another still fades with the groups above it.
      float alpha = 1.0f;
      // Starts at the parent because Widgets applies the groups on the canvas's own object;
      // starting at the canvas would fade it twice.
      for (Transform* t = c->transform()->parent(); t; t = t->parent())
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>())
          if (g->enabled()) alpha *= g->alpha;
      Widgets(*c->gameObject(), alpha, true);
    }
  }

  // Walks the tree depth first, an object's own components before its children, so children paint
  // over their parents. Alpha is passed by value: nested groups multiply, 0.5 inside 0.5 giving
  // 0.25, without touching siblings.
  void Widgets(GameObject& obj, float alpha, bool root) {
    if (!obj.activeInHierarchy()) return;
    if (!root) {
      // Canvases lists nested canvases separately in sorting order, so entering one here would
      // draw it twice. The root flag keeps the starting canvas from turning itself away.
      if (auto* nested = obj.GetComponent<Canvas>(); nested && nested->enabled()) return;  // drawn on its own
    }
    for (auto* g : obj.GetComponents<CanvasGroup>())
      if (g->enabled()) alpha *= Mathf::Clamp01(g->alpha);
    // Nothing below can regain alpha, so the whole subtree is skipped.
    if (alpha <= 0) return;
    for (auto& comp : obj.components()) {
      Component* c = comp.get();
      if (!c->isActiveAndEnabled()) continue;
      if (auto* img = dynamic_cast<UIImage*>(c)) DrawImage(*img, alpha);
      else if (auto* txt = dynamic_cast<Text*>(c)) DrawText(*txt, alpha);
      else if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) DrawCanvasSprite(*sr, alpha);
    }
    for (Transform* child : obj.transform()->children()) Widgets(*child->gameObject(), alpha, false);
  }

  // A frame around the button the gamepad's d-pad is on, over every canvas.
  // A bright band around the focused button between two dark edges, so it reads on any
  // plate and any backdrop.
  void FocusRing(const Button& button) {
    constexpr float kGap = 6, kEdge = 4, kBand = 10;  // canvas units, from the button outwards
    const UIRect* rect = button.GetComponent<UIRect>();
    const CanvasArea shown = rect->Shown();
    const float cx = box_.CanvasToPixelX((shown.left + shown.right) / 2), cy = box_.CanvasToPixelY((shown.top + shown.bottom) / 2);
    const float w = shown.width() * box_.scale, h = shown.height() * box_.scale;
    // Frames from the outside in: each covers the one before it but for its own inside.
    struct Frame {
      float from, width;  // pixels out from the button's edge: where it starts, how thick
      Rgba8 color;
    };
    const float u = box_.scale;
    const Frame frames[] = {{(kGap + kEdge + kBand + kEdge) * u, kEdge * u, kFocusRingEdgeColor},
                            {(kGap + kEdge + kBand) * u, kBand * u, kFocusRingColor},
                            {(kGap + kEdge) * u, kEdge * u, kFocusRingEdgeColor}};
    for (const Frame& f : frames) {
      const float x = cx - w / 2 - f.from, y = cy - h / 2 - f.from;
      const float fw = w + 2 * f.from, fh = h + 2 * f.from, t = f.width;
      const PixelRect sides[] = {{x, y, fw, t}, {x, y + fh - t, fw, t}, {x, y + t, t, fh - 2 * t}, {x + fw - t, y + t, t, fh - 2 * t}};
      for (const PixelRect& side : sides) {
        DrawCommand d;
        d.kind = DrawCommand::Kind::Fill;
        d.rect = side;
        d.color = f.color;
        out_.commands.push_back(d);
      }
    }
  }

  void DrawImage(const UIImage& img, float alpha) {
    const Transform* t = img.transform();
    Vector3 s = t->lossyScale();
    Vector2 centre = ShownPosition(t);
    float w = 0, h = 0;
    if (auto* rect = img.GetComponent<UIRect>()) {
      const CanvasArea shown = rect->Shown();
      centre = {(shown.left + shown.right) / 2, (shown.bottom + shown.top) / 2};
      w = shown.width() * box_.scale;
      h = shown.height() * box_.scale;
    } else if (img.sprite) {
      w = img.sprite->width() * std::fabs(s.x) * box_.scale;
      h = img.sprite->height() * std::fabs(s.y) * box_.scale;
    } else {
      return;
    }
    Color c = img.color;
    c.a *= alpha;
    float fill = Mathf::Clamp01(img.fillAmount);
    if (w < 0.01f || h < 0.01f || c.a <= 0 || fill <= 0) return;
    float cx = box_.CanvasToPixelX(centre.x), cy = box_.CanvasToPixelY(centre.y);
    if (img.sprite && img.preserveAspect && img.sprite->height() > 0) {
      float aspect = img.sprite->width() / img.sprite->height();
      if (w / h > aspect) w = h * aspect;
      else h = w / aspect;
    }
    if (img.sprite && !img.sprite->image) return;  // a picture not painted: nothing, not a flat box
    DrawCommand d;
    d.source = &img;
    d.color = Rgba8::From(c);
    d.rect = {cx - w * 0.5f, cy - h * 0.5f, w * fill, h};
    if (!img.sprite) {
      d.kind = DrawCommand::Kind::Fill;
      out_.commands.push_back(d);
      return;
    }
    d.kind = DrawCommand::Kind::Image;
    d.sprite = img.sprite.get();
    d.texels = {w, h};
    d.fill = fill;
    d.pivot = {w * 0.5f, h * 0.5f};
    d.angle = -t->eulerZ();
    d.flipX = s.x < 0;
    d.flipY = s.y < 0;
    out_.commands.push_back(d);
  }

  void DrawCanvasSprite(const SpriteRenderer& sr, float alpha) {
    if (!sr.sprite || !sr.sprite->image || sr.tiled) return;
    Color c = Mul(sr.color, sr.material().color);
    c.a *= alpha;
    if (c.a <= 0) return;
    const Transform* t = sr.transform();
    const Sprite& sp = *sr.sprite;
    Vector3 s = t->lossyScale();
    float w = sp.width() * std::fabs(s.x) * box_.scale, h = sp.height() * std::fabs(s.y) * box_.scale;
    if (w < 0.01f || h < 0.01f) return;
    bool mirrorX = sr.flipX != (s.x < 0), mirrorY = sr.flipY != (s.y < 0);
    float px = mirrorX ? 1.0f - sp.pivotX : sp.pivotX;
    float py = mirrorY ? 1.0f - sp.pivotY : sp.pivotY;
    Vector2 centre = ShownPosition(t);
    float cx = box_.CanvasToPixelX(centre.x), cy = box_.CanvasToPixelY(centre.y);
    DrawCommand d;
    d.kind = DrawCommand::Kind::Image;
    d.source = &sr;
    d.sprite = &sp;
    d.texels = {w, h};
    d.rect = {cx - w * px, cy - h * (1.0f - py), w, h};
    d.pivot = {w * px, h * (1.0f - py)};
    d.angle = -t->eulerZ();
    d.flipX = mirrorX;
    d.flipY = mirrorY;
    d.color = Rgba8::From(c);
    out_.commands.push_back(d);
  }

  void DrawText(const Text& txt, float alpha) {
    if (txt.text.empty()) return;
    const Transform* t = txt.transform();
    Vector3 s = t->lossyScale();
    Vector2 centre = ShownPosition(t);
    float cx = box_.CanvasToPixelX(centre.x), cy = box_.CanvasToPixelY(centre.y);
    PixelRect area{cx, cy, 0, 0};  // no rect: centred on the position, unbounded
    if (auto* rect = txt.GetComponent<UIRect>()) {
      float w = rect->size.x * std::fabs(s.x) * box_.scale, h = rect->size.y * std::fabs(s.y) * box_.scale;
      area = {cx - w * 0.5f, cy - h * 0.5f, w, h};
    }
    Color c = txt.color;
    c.a *= alpha;
    if (c.a <= 0) return;
    PlaceText(&txt, txt.text, txt.fontSize * std::fabs(s.y), txt.bold, static_cast<int>(txt.alignment), area, c,
              txt.shadow);
  }

  // Takes the font size in canvas units and the area in pixels; the letterbox scale is applied to
  // the font here, so callers must not apply it themselves.
  void PlaceText(const Component* source, const std::string& text, float fontSize, bool bold, int align,
                 PixelRect area, Color color, bool shadow) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Text;
    d.source = source;
    // Stores the address, not a copy, so the string must stay alive and unmoved until the list has
    // been drawn.
    d.text = &text;
    d.textPixels = fontSize * box_.scale;
    d.bold = bold;
    d.align = static_cast<uint8_t>(align);
    d.rect = area;
    d.color = Rgba8::From(color);
    if (shadow) {
      // At least one pixel, so the shadow still shows under small text: 32 pixels give 1.92, while
      // 16 would give 0.96 and are raised to 1. Its alpha follows the text's, so both fade
      // together.
      d.shadowOffset = std::max(1.0f, d.textPixels * kShadowOffset);
      d.shadowColor = Rgba8::From({0, 0, 0, color.a * kShadowAlpha});
    }
    out_.commands.push_back(d);
  }

  const Letterbox& box_;
  DrawList& out_;
  // Scratch kept across frames (one builder a thread), so a frame allocates nothing once warm.
  static thread_local std::vector<Renderer*> renderers_;
  // Like renderers_, holds raw pointers that are stale once the frame ends; each list is cleared
  // and refilled before it is read.
  static thread_local std::vector<Canvas*> canvases_;
  static thread_local std::vector<TileRun> xs_, ys_;
  struct TrailPoint {
    Vector2 at;
    float age;
  };
  static thread_local std::vector<TrailPoint> line_;
};

thread_local std::vector<Renderer*> Builder::renderers_;
thread_local std::vector<Canvas*> Builder::canvases_;
thread_local std::vector<TileRun> Builder::xs_, Builder::ys_;
thread_local std::vector<Builder::TrailPoint> Builder::line_;

}  // namespace

// Clamping first keeps the cast within a byte, so overbright values saturate at 255. Rounds to
// nearest rather than truncating: 0.5 becomes 128.
Rgba8 Rgba8::From(Color c) {
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Whatever the list held before is dropped, so one DrawList can be reused frame after frame.
void BuildDrawList(const Letterbox& box, const DrawSettings& settings, DrawList& out) {
  out.Clear();
  Builder(box, out).Frame(settings);
}

// ---------------------------------------------------------------------------------------
// Letterbox

Letterbox Letterbox::Fit(int drawableWidth, int drawableHeight, SafeInsets insets) {
  Letterbox b;
  b.drawableWidth = std::max(drawableWidth, 1);
  b.drawableHeight = std::max(drawableHeight, 1);
  b.scale = std::min(b.drawableWidth / Canvas::kWidth, b.drawableHeight / Canvas::kHeight);
  b.offsetX = (b.drawableWidth - Canvas::kWidth * b.scale) * 0.5f;
  b.offsetY = (b.drawableHeight - Canvas::kHeight * b.scale) * 0.5f;
  const float padX = b.offsetX / b.scale, padY = b.offsetY / b.scale;
  b.visible = {-padX, -padY, Canvas::kWidth + padX, Canvas::kHeight + padY};
  // Insets past half the target are no phone's: at most a quarter a side is kept clear.
  auto clear = [&](float pixels, float extent) { return std::clamp(pixels, 0.0f, extent / 4) / b.scale; };
  const float w = static_cast<float>(b.drawableWidth), h = static_cast<float>(b.drawableHeight);
  b.safe = {b.visible.left + clear(insets.left, w), b.visible.bottom + clear(insets.bottom, h),
            b.visible.right - clear(insets.right, w), b.visible.top - clear(insets.top, h)};
  return b;
}

// Undoes the letterbox and flips y, so the top edge of the canvas area maps to kHeight. Points on
// the bars come out beyond the canvas range, as nothing is clamped.
Vector2 Letterbox::PixelToCanvas(float px, float py) const {
  return {(px - offsetX) / scale, Canvas::kHeight - (py - offsetY) / scale};
}

// Canvas y grows upwards from the bottom edge, so 0 maps to offsetY + heightPixels() and kHeight
// to offsetY.
float Letterbox::CanvasToPixelY(float cy) const { return offsetY + (Canvas::kHeight - cy) * scale; }
float Letterbox::widthPixels() const { return Canvas::kWidth * scale; }
float Letterbox::heightPixels() const { return Canvas::kHeight * scale; }

}  // namespace engine

namespace engine {
namespace {
CanvasArea& VisibleArea() {
  static CanvasArea area;
  return area;
}
CanvasArea& SafeArea() {
  static CanvasArea area;
  return area;
}
}  // namespace

const CanvasArea& ScreenArea::visible() { return VisibleArea(); }
const CanvasArea& ScreenArea::safe() { return SafeArea(); }
void ScreenArea::Set(const Letterbox& box) {
  VisibleArea() = box.visible;
  SafeArea() = box.safe;
}
void ScreenArea::Set(const CanvasArea& visible, const CanvasArea& safe) {
  VisibleArea() = visible;
  SafeArea() = safe;
}
void ScreenArea::Reset() {
  VisibleArea() = {};
  SafeArea() = {};
}

}  // namespace engine

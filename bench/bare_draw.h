/*
 * Draws the live engine scene straight through SDL, one complete picture for each Frame call.
 * Frame clears the window, sends the camera's view through World and then each canvas tree through
 * Widgets, all inside one clip rectangle. Pictures and texts end in Copy, which tints a cached
 * texture and may pass an opaque one to Cropped on the software renderer. Texture, Dot, Label and
 * Cropped fill their caches on first need, and these live as long as the drawer, so early frames
 * cost more than later ones.
 */
#pragma once
// The render bench's bare side: the frozen scene drawn with plain SDL calls, written from
// the scene's objects as any SDL program would draw them, without the engine's draw list,
// its texture cache, its text cache or its submission loop. Each picture is uploaded once,
// whole, as a careful program would keep it: in the window's own pixel format (with alpha
// in the same channel order when it has see-through texels), so no blit converts a pixel,
// and opaque pictures drawn without blending. Filtering is the game's: linear, but on the
// software renderer opaque pictures take the nearest texel; and there, a picture stretched
// past the window's edges is cut once to the part that shows, at the size it shows, so
// SDL never scales the whole of it into a scratch surface each frame. Each text is rendered
// once with SDL2_ttf at the pixel size it is shown at. The
// world goes through the main camera, then every canvas depth first, children over parents.
// Waste in the engine's way of drawing therefore shows as a ratio over 1, never on both sides.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace bench {

// Borrows the renderer, which must outlive this object, and owns the fonts and textures it makes.
// Copying is deleted because two copies would destroy the same textures.
class BareDrawer {
 public:
  BareDrawer(SDL_Renderer* renderer, int width, int height) : r_(renderer), w_(width), h_(height) {
    if (!TTF_WasInit()) TTF_Init();
    regular_ = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48);
    bold_ = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 48);
    // The smaller ratio fits the whole canvas in the window. A window twice as wide and three
    // times as high as the canvas gets scale 2, with bars of half a canvas height above and below,
    // which oy_ measures.
    scale_ = std::min(w_ / engine::Canvas::kWidth, h_ / engine::Canvas::kHeight);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (SDL_Window* window = SDL_RenderGetWindow(r_)) {
      const Uint32 f = SDL_GetWindowPixelFormat(window);
      // Texels are kept as Uint32 and uploaded with a pitch of w * 4, so a window format of
      // another size, or a FOURCC one, leaves the RGBA32 default in place.
      if (SDL_BYTESPERPIXEL(f) == 4 && !SDL_ISPIXELFORMAT_FOURCC(f)) opaqueFormat_ = f;
    }
    // Alpha in the window's channel order (ARGB over XRGB) blends without converting.
    if (SDL_ISPIXELFORMAT_ALPHA(opaqueFormat_)) clearFormat_ = opaqueFormat_;
    else if (SDL_PIXELORDER(opaqueFormat_) == SDL_PACKEDORDER_XRGB) clearFormat_ = SDL_PIXELFORMAT_ARGB8888;
    ox_ = (w_ - engine::Canvas::kWidth * scale_) / 2;
    oy_ = (h_ - engine::Canvas::kHeight * scale_) / 2;
  }
  ~BareDrawer() {
    for (auto& [image, t] : textures_) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : labels_) SDL_DestroyTexture(t.texture);
    // Crops are textures of their own. Their keys are just looked up by value, so it does not
    // matter that the source textures are already gone.
    for (auto& [texture, c] : crops_) SDL_DestroyTexture(c.texture);
    if (dot_.texture) SDL_DestroyTexture(dot_.texture);
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
  }
  BareDrawer(const BareDrawer&) = delete;
  BareDrawer& operator=(const BareDrawer&) = delete;

  // Reads the scene as it stands and presents the result. The clear fills the bars too, while the
  // clip rectangle then keeps all drawing inside the canvas area.
  void Frame() {
    engine::Camera* cam = engine::Camera::main();
    engine::Color bg = cam ? cam->backgroundColor : engine::Color::black();
    SDL_SetRenderDrawColor(r_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SDL_RenderClear(r_);
    SDL_Rect view{static_cast<int>(std::lround(ox_)), static_cast<int>(std::lround(oy_)),
                  static_cast<int>(std::lround(engine::Canvas::kWidth * scale_)),
                  static_cast<int>(std::lround(engine::Canvas::kHeight * scale_))};
    SDL_RenderSetClipRect(r_, &view);
    // World divides by orthographicSize, so zero must not reach it.
    if (cam && cam->orthographicSize > 0) World(*cam);
    std::vector<engine::Canvas*> canvases;
    for (auto* c : engine::FindAll<engine::Canvas>())
      if (c->isActiveAndEnabled()) canvases.push_back(c);
    // The stable sort keeps canvases of equal order in the sequence FindAll gave them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    // Widgets applies the groups on the canvas object itself, so the walk for outer groups starts
    // at its parent; starting at the canvas would count its own groups twice.
    for (auto* c : canvases) Widgets(*c->gameObject(), GroupAlpha(c->transform()->parent()), true);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_RenderPresent(r_);
  }

 private:
  // Size is in texels. Labels are made from a surface and leave format at 0 and texels empty.
  struct Tex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    Uint32 format = 0;
    std::vector<Uint32> texels;  // a nearest-scaled picture's, in format, for its crops
  };
  // A picture's visible part, cut for the rectangle it was last drawn to.
  struct Crop {
    SDL_Texture* texture = nullptr;
    // dst is the whole picture's rounded rectangle and shown the part of it inside the view. Both
    // must match for the cut to be used again.
    SDL_Rect dst{}, shown{};
  };

  // Clamping first keeps the cast from wrapping: 1.2 gives 255, and 0.5 gives 127.5, rounded to
  // 128.
  static Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

  // RGBA texels in the texture's format: its pixels uploaded as they are kept.
  Tex Make(const Uint8* rgba, int w, int h, bool opaque) {
    Tex t;
    t.w = w;
    t.h = h;
    t.format = opaque ? opaqueFormat_ : clearFormat_;
    std::vector<Uint32> px(static_cast<size_t>(w) * h);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, t.format, px.data(), w * 4);
    t.texture = SDL_CreateTexture(r_, t.format, SDL_TEXTUREACCESS_STATIC, w, h);
    SDL_UpdateTexture(t.texture, nullptr, px.data(), w * 4);
    SDL_SetTextureBlendMode(t.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const bool nearest = software_ && opaque;
    SDL_SetTextureScaleMode(t.texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // The upload has already read px, so the buffer can be moved. Cropped needs the texels in
    // memory because it cuts on the CPU.
    if (nearest) t.texels = std::move(px);
    return t;
  }

  // The key is the image's address, so an image must stay alive and unchanged while the drawer is
  // in use; edited pixels would not be uploaded again.
  const Tex& Texture(const engine::Image& image) {
    auto [it, fresh] = textures_.try_emplace(&image);
    if (fresh) {
      bool opaque = true;
      // Index 3 is the first alpha byte. A single texel below 255 makes the whole picture blended
      // and linearly filtered.
      for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
      it->second = Make(image.rgba.data(), image.width, image.height, opaque);
    }
    return it->second;
  }

  // Makes a soft round dot once, for particles without a sprite. It is white, so the colour
  // modulation alone decides its colour.
  const Tex& Dot() {
    if (dot_.texture) return dot_;
    constexpr int n = 32;
    std::vector<Uint8> px(n * n * 4, 255);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float d = std::hypot(x - (n - 1) / 2.0f, y - (n - 1) / 2.0f) / (n / 2.0f);
        // Alpha falls from the middle to zero at the rim. Texel (15, 15) has d of about 0.044 and
        // gets 249; the corner (0, 0) has d of about 1.37, which max turns into 0 before the
        // square root.
        px[(y * n + x) * 4 + 3] = static_cast<Uint8>(std::lround(std::sqrt(std::max(0.0f, 1 - d)) * 255));
      }
    dot_ = Make(px.data(), n, n, false);
    return dot_;
  }

  // Draws the visible part of a nearest-scaled, unrotated picture that reaches past the
  // view, from a texture cut to it once; false when the copy is not of that kind.
  bool Cropped(const Tex& t, const SDL_Rect* src, const SDL_FRect& dst, double angle, int flip, engine::Color c) {
    // Empty texels mean the picture is not nearest-scaled. A cut is a plain upright piece of the
    // whole picture, so partial, turned or mirrored copies take the ordinary path.
    if (t.texels.empty() || src || angle != 0 || flip != SDL_FLIP_NONE) return false;
    const SDL_Rect whole{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                         static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h))};
    SDL_Rect view{0, 0, w_, h_};
    if (SDL_RenderIsClipEnabled(r_)) SDL_RenderGetClipRect(r_, &view);
    SDL_Rect shown{};
    // True here means the copy is dealt with: nothing would show, so the caller must not draw it
    // either.
    if (whole.w <= 0 || whole.h <= 0 || !SDL_IntersectRect(&whole, &view, &shown)) return true;
    if (SDL_RectEquals(&shown, &whole)) return false;  // all of it shows: SDL scales no more than that
    Crop& crop = crops_[t.texture];
    // A picture that stays put reuses its cut, and one that moves or changes size is cut again.
    // There is one cut per texture, so two different placements in a frame replace each other's.
    if (!crop.texture || !SDL_RectEquals(&crop.dst, &whole) || !SDL_RectEquals(&crop.shown, &shown)) {
      if (crop.texture) SDL_DestroyTexture(crop.texture);
      std::vector<Uint32> cut(static_cast<size_t>(shown.w) * shown.h);
      for (int y = 0; y < shown.h; ++y) {
        // Adding 0.5 samples at the pixel's centre. For a picture 100 texels high shown 400 high
        // from y = -100, the first visible row is 100.5 * 100 / 400 = 25.125, so texel row 25.
        const int row = std::min(t.h - 1, static_cast<int>((shown.y - whole.y + y + 0.5) * t.h / whole.h));
        for (int x = 0; x < shown.w; ++x) {
          const int col = std::min(t.w - 1, static_cast<int>((shown.x - whole.x + x + 0.5) * t.w / whole.w));
          cut[static_cast<size_t>(y) * shown.w + x] = t.texels[static_cast<size_t>(row) * t.w + col];
        }
      }
      crop.texture = SDL_CreateTexture(r_, t.format, SDL_TEXTUREACCESS_STATIC, shown.w, shown.h);
      SDL_UpdateTexture(crop.texture, nullptr, cut.data(), shown.w * 4);
      SDL_SetTextureBlendMode(crop.texture, SDL_BLENDMODE_NONE);
      crop.dst = whole;
      crop.shown = shown;
    }
    // Modulation stays on a texture between draws, so it is set each time, even for a reused cut.
    SDL_SetTextureColorMod(crop.texture, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(crop.texture, Byte(c.a));
    SDL_RenderCopy(r_, crop.texture, nullptr, &shown);
    return true;
  }

  void Copy(const Tex& t, const SDL_Rect* src, const SDL_FRect& dst, double angle, SDL_FPoint centre, int flip,
            engine::Color c) {
    if (!Cropped(t, src, dst, angle, flip, c)) Copy(t.texture, src, dst, angle, centre, flip, c);
  }

  // Particles and labels call this overload directly with a bare texture and so bypass Cropped.
  void Copy(SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, double angle, SDL_FPoint centre,
            int flip, engine::Color c) {
    SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(t, Byte(c.a));
    // Without a turn or mirroring the centre has no effect, which is why callers may pass an empty
    // one.
    if (angle == 0 && flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(r_, t, src, &dst);
    else
      SDL_RenderCopyExF(r_, t, src, &dst, angle, &centre, static_cast<SDL_RendererFlip>(flip));
  }

  // Tests a square of half-side reach around the point, so it may keep something just outside but
  // drops nothing whose extent stays within reach.
  bool OnScreen(float x, float y, float reach) const {
    return x + reach >= 0 && x - reach <= w_ && y + reach >= 0 && y - reach <= h_;
  }

  void World(const engine::Camera& cam) {
    const engine::Vector2 eye = cam.transform()->position();
    // orthographicSize is half the visible height in world units. With size 5 and a view 1000
    // pixels high, one unit is 1000 / 10 = 100 pixels.
    const float ppm = engine::Canvas::kHeight * scale_ / (2 * cam.orthographicSize);
    auto px = [&](engine::Vector2 p) {
      // The camera's position lands at the window's centre, and y is subtracted because world y
      // grows upwards and window y downwards.
      return SDL_FPoint{w_ / 2.0f + (p.x - eye.x) * ppm, h_ / 2.0f - (p.y - eye.y) * ppm};
    };
    std::vector<engine::Renderer*> all;
    for (auto* r : engine::FindAll<engine::Renderer>())
      if (r->isActiveAndEnabled()) all.push_back(r);
    std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    for (engine::Renderer* r : all) {
      const engine::Color tint = r->material().color;
      if (auto* sr = dynamic_cast<engine::SpriteRenderer*>(r)) {
        if (!sr->sprite || !sr->sprite->image) continue;
        const engine::Sprite& sp = *sr->sprite;
        const engine::Vector3 s = sr->transform()->lossyScale();
        const float w = sp.width() * std::fabs(s.x) * ppm, h = sp.height() * std::fabs(s.y) * ppm;
        const SDL_FPoint at = px(sr->transform()->position());
        // With the pivot inside the picture, no corner is farther from it than the diagonal, which
        // is at most w + h, so this reach holds at any angle.
        if (w < 0.01f || h < 0.01f || !OnScreen(at.x, at.y, w + h)) continue;
        // A negative scale mirrors too, so it cancels a set flip flag instead of adding to it.
        const bool fx = sr->flipX != (s.x < 0), fy = sr->flipY != (s.y < 0);
        // SDL measures the pivot from the top left, the sprite from the bottom left, and a flip
        // moves it to the other side. A pivotY of 0.25 becomes 0.75 * h, or 0.25 * h when flipped.
        const float pivotX = (fx ? 1 - sp.pivotX : sp.pivotX) * w, pivotY = (fy ? sp.pivotY : 1 - sp.pivotY) * h;
        engine::Color c{sr->color.r * tint.r, sr->color.g * tint.g, sr->color.b * tint.b, sr->color.a * tint.a};
        if (c.a <= 0) continue;
        // The angle is negated because SDL turns clockwise for positive degrees.
        Copy(Texture(*sp.Pixels()), nullptr, {at.x - pivotX, at.y - pivotY, w, h}, -sr->transform()->eulerZ(),
             {pivotX, pivotY}, (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0), c);
      } else if (auto* ps = dynamic_cast<engine::ParticleSystem*>(r)) {
        SDL_Texture* t = ps->particleSprite && ps->particleSprite->image ? Texture(*ps->particleSprite->Pixels()).texture
                                                                         : Dot().texture;
        for (const auto& p : ps->particles()) {
          // life runs from 1 at birth to 0 at the end. A lifetime of zero or less counts as 1,
          // which avoids the division.
          const float life = p.lifetime > 0 ? std::clamp(1 - p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
          // Particles shrink to half size as they age: size 2 at age 3 of 4 has life 0.25 and is
          // drawn 2 * 0.625 = 1.25 units wide.
          const float size = p.size * (0.5f + 0.5f * life) * ppm;
          const SDL_FPoint at = px(p.position);
          engine::Color c{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a * life};
          if (c.a <= 0 || size < 0.25f || !OnScreen(at.x, at.y, size)) continue;
          Copy(t, nullptr, {at.x - size / 2, at.y - size / 2, size, size}, 0, {}, SDL_FLIP_NONE, c);
        }
      } else if (auto* tr = dynamic_cast<engine::TrailRenderer*>(r)) {
        Trail(*tr, px, tint);
      }
    }
  }

  // Builds a ribbon with two vertices per point, one on each side of the path, and two triangles
  // per segment. Width and alpha follow each point's age.
  template <class ToPixel>
  void Trail(const engine::TrailRenderer& tr, ToPixel px, engine::Color c) {
    const auto& pts = tr.points();
    if (pts.size() < 2 || tr.time <= 0) return;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (size_t i = 0; i < pts.size(); ++i) {
      // The direction runs from the previous point to the next; the first and last points use
      // themselves for the missing neighbour.
      engine::Vector2 d = pts[std::min(i + 1, pts.size() - 1)].position - pts[i ? i - 1 : 0].position;
      d = d.normalized();
      const float k = std::clamp(pts[i].age / tr.time, 0.0f, 1.0f);
      const float half = (tr.startWidth + (tr.endWidth - tr.startWidth) * k) / 2;
      const SDL_Color col{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * (1 - k))};
      for (float side : {-1.0f, 1.0f}) {
        // {-d.y, d.x} is the direction turned a quarter, so point i gets vertices 2i and 2i + 1 on
        // opposite sides.
        const engine::Vector2 at = pts[i].position + engine::Vector2{-d.y, d.x} * (half * side);
        v.push_back({px(at), col, {0, 0}});
      }
      // Each point after the first closes a segment with the one before: i = 2 adds 2, 3, 4 and 3,
      // 5, 4.
      if (i > 0)
        for (int k2 : {0, 1, 2, 1, 3, 2}) idx.push_back(static_cast<int>(i - 1) * 2 + k2);
    }
    SDL_RenderGeometry(r_, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
  }

  // Multiplies the enabled groups from the given transform up to the root; null gives 1.
  static float GroupAlpha(engine::Transform* from) {
    float a = 1;
    for (engine::Transform* t = from; t; t = t->parent())
      for (auto* g : t->gameObject()->GetComponents<engine::CanvasGroup>())
        if (g->enabled()) a *= g->alpha;
    return a;
  }

  // alpha is passed by value, so an object's groups affect its own subtree and not its siblings.
  void Widgets(engine::GameObject& obj, float alpha, bool root) {
    if (!obj.activeInHierarchy()) return;
    // An enabled nested canvas has its own entry in Frame's list, and drawing it here as well
    // would show it twice. root keeps a canvas from skipping itself.
    if (!root)
      if (auto* nested = obj.GetComponent<engine::Canvas>(); nested && nested->enabled()) return;
    for (auto* g : obj.GetComponents<engine::CanvasGroup>())
      if (g->enabled()) alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    // Factors further down lie between 0 and 1, so no descendant could become visible again.
    if (alpha <= 0) return;
    if (auto* img = obj.GetComponent<engine::UIImage>(); img && img->enabled()) Picture(*img, alpha);
    if (auto* txt = obj.GetComponent<engine::Text>(); txt && txt->enabled()) Label(*txt, alpha);
    for (engine::Transform* child : obj.transform()->children()) Widgets(*child->gameObject(), alpha, false);
  }

  // Canvas units (origin bottom-left, y up) to window pixels.
  SDL_FPoint Canvas(engine::Vector2 p) const {
    return {ox_ + p.x * scale_, oy_ + (engine::Canvas::kHeight - p.y) * scale_};
  }

  void Picture(const engine::UIImage& img, float alpha) {
    const engine::Vector3 s = img.transform()->lossyScale();
    engine::Vector2 size;
    // A UIRect's size takes precedence over the sprite's own.
    if (auto* rect = img.GetComponent<engine::UIRect>()) size = rect->size;
    else if (img.sprite) size = {img.sprite->width(), img.sprite->height()};
    float w = size.x * std::fabs(s.x) * scale_, h = size.y * std::fabs(s.y) * scale_;
    engine::Color c = img.color;
    c.a *= alpha;
    const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
    if (w < 0.01f || h < 0.01f || c.a <= 0 || fill <= 0) return;
    if (img.sprite && img.preserveAspect && img.sprite->height() > 0) {
      // The box shrinks on one side to the sprite's proportions: 200 by 100 with a square sprite
      // becomes 100 by 100.
      const float aspect = img.sprite->width() / img.sprite->height();
      if (w / h > aspect) w = h * aspect;
      else h = w / aspect;
    }
    const SDL_FPoint at = Canvas(img.transform()->position());
    // The left edge is that of the full picture, so a partial fill is cut from the right: w = 200
    // at 0.25 covers the leftmost 50 pixels.
    const SDL_FRect dst{at.x - w / 2, at.y - h / 2, w * fill, h};
    if (!img.sprite) {
      SDL_SetRenderDrawBlendMode(r_, c.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
      SDL_RenderFillRectF(r_, &dst);
      return;
    }
    if (!img.sprite->image) return;
    const Tex& t = Texture(*img.sprite->Pixels());
    // Takes the same fraction of the texture, 16 of 64 texels at 0.25, and at least one so the
    // source is not empty.
    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(t.w * fill))), t.h};
    // A full picture passes no source rectangle, which lets Cropped take it. The centre is the
    // full picture's, whatever the fill.
    Copy(t, fill < 1 ? &src : nullptr, dst, -img.transform()->eulerZ(), {w / 2, h / 2},
         (s.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (s.y < 0 ? SDL_FLIP_VERTICAL : 0), c);
  }

  void Label(const engine::Text& txt, float alpha) {
    if (txt.text.empty() || !regular_ || !bold_) return;
    const engine::Vector3 s = txt.transform()->lossyScale();
    const int px = static_cast<int>(std::lround(txt.fontSize * std::fabs(s.y) * scale_));
    engine::Color c = txt.color;
    c.a *= alpha;
    if (px < 4 || c.a <= 0) return;
    // The pixel size is part of the key, so a text that changes size or wording gets a new
    // texture, and the old one stays until the destructor.
    auto [it, fresh] = labels_.try_emplace({txt.text, px, txt.bold});
    Tex& t = it->second;
    // A failed rendering leaves its entry with a null texture, so it is not tried again each
    // frame.
    if (fresh) {
      TTF_Font* font = txt.bold ? bold_ : regular_;
      // One font object serves all sizes, so the size must be set before each rendering.
      TTF_SetFontSize(font, px);
      // Rendered white so that modulation can give any colour; a wrap length of 0 breaks lines at
      // newlines alone.
      if (SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, txt.text.c_str(), {255, 255, 255, 255}, 0)) {
        t.texture = SDL_CreateTextureFromSurface(r_, surface);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);  // as the game draws its texts
        t.w = surface->w;
        t.h = surface->h;
        SDL_FreeSurface(surface);
      }
    }
    if (!t.texture) return;
    const SDL_FPoint at = Canvas(txt.transform()->position());
    float w = static_cast<float>(t.w), h = static_cast<float>(t.h);
    if (auto* rect = txt.GetComponent<engine::UIRect>()) {
      const float room = rect->size.x * std::fabs(s.x) * scale_;
      if (w > room && room > 0) {
        // The height must be scaled before w is overwritten: 300 by 60 in a room of 200 becomes
        // 200 by 40.
        h *= room / w;
        w = room;
      }
    }
    const SDL_FRect dst{at.x - w / 2, at.y - h / 2, w, h};
    if (txt.shadow) {
      // The offset is 6% of the pixel size, 3 pixels at size 50, and at least one so small texts
      // keep a shadow. It is drawn first to lie beneath the text.
      const float off = std::max(1.0f, px * 0.06f);
      Copy(t.texture, nullptr, {dst.x + off, dst.y + off, w, h}, 0, {}, SDL_FLIP_NONE, {0, 0, 0, c.a * 0.45f});
    }
    Copy(t.texture, nullptr, dst, 0, {}, SDL_FLIP_NONE, c);
  }

  SDL_Renderer* r_;
  int w_, h_;
  float scale_ = 1, ox_ = 0, oy_ = 0;
  TTF_Font* regular_ = nullptr;
  TTF_Font* bold_ = nullptr;
  bool software_ = false;
  Uint32 opaqueFormat_ = SDL_PIXELFORMAT_RGBA32, clearFormat_ = SDL_PIXELFORMAT_RGBA32;
  Tex dot_;
  std::unordered_map<SDL_Texture*, Crop> crops_;
  std::unordered_map<const engine::Image*, Tex> textures_;
  // An ordered map, since the standard library has no hash for tuples.
  std::map<std::tuple<std::string, int, bool>, Tex> labels_;
};

}  // namespace bench

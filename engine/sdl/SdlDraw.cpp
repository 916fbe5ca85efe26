#include "engine/sdl/SdlDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"

namespace engine::sdl {

namespace {

// Where the window build finds DejaVu Sans (Debian's fonts-dejavu-core).
#ifndef HUEBOUND_FONT_DIR
#define HUEBOUND_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif
constexpr const char* kRegularFont = HUEBOUND_FONT_DIR "/DejaVuSans.ttf";
constexpr const char* kBoldFont = HUEBOUND_FONT_DIR "/DejaVuSans-Bold.ttf";

constexpr Color kNoCameraBackground = Color::FromBytes(20, 24, 40);
constexpr Color kPauseShade = Color(0, 0, 0, 0.62f);
constexpr float kPauseFontSize = 64;        // canvas units
constexpr float kShadowOffset = 0.06f;      // of the font size, down and to the right
constexpr float kShadowAlpha = 0.45f;
constexpr int kBleedPasses = 2;             // texels of colour spread into clear borders
constexpr int kMaxTilesPerAxis = 256;       // a tiled sprite draws at most this many tiles a side
constexpr int kDotSize = 32;                // texels of the default particle
constexpr float kMinTextPixels = 4.0f;      // smaller labels are not drawn at all
constexpr int kMaxTextPixels = 512;         // larger ones are rendered at this and scaled up

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Copies the colour of opaque texels into their clear neighbours (alpha stays 0), so linear
// filtering at a sprite's edge blends towards the sprite's own colour instead of black.
void BleedIntoClear(std::vector<uint8_t>& px, int w, int h) {
  std::vector<uint8_t> known(static_cast<size_t>(w) * h);
  bool anyClear = false;
  for (size_t i = 0; i < known.size(); ++i) {
    known[i] = px[i * 4 + 3] > 0;
    anyClear |= !known[i];
  }
  if (!anyClear) return;
  std::vector<uint8_t> next = known;
  for (int pass = 0; pass < kBleedPasses; ++pass) {
    bool changed = false;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        size_t i = static_cast<size_t>(y) * w + x;
        if (known[i]) continue;
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            size_t j = static_cast<size_t>(ny) * w + nx;
            if (!known[j]) continue;
            r += px[j * 4];
            g += px[j * 4 + 1];
            b += px[j * 4 + 2];
            ++n;
          }
        if (n == 0) continue;
        px[i * 4] = static_cast<uint8_t>(r / n);
        px[i * 4 + 1] = static_cast<uint8_t>(g / n);
        px[i * 4 + 2] = static_cast<uint8_t>(b / n);
        next[i] = 1;
        changed = true;
      }
    if (!changed) break;
    known = next;
  }
}

// Halves a picture (2x2 box filter) until it fits a renderer's texture limit.
std::vector<uint8_t> Shrink(const std::vector<uint8_t>& px, int& w, int& h) {
  int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
  std::vector<uint8_t> out(static_cast<size_t>(nw) * nh * 4);
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            int sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
            sum += px[(static_cast<size_t>(sy) * w + sx) * 4 + c];
          }
        out[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
      }
  w = nw;
  h = nh;
  return out;
}

// One run of a tiled axis: local coordinates [from, to) show texture coordinates [a, b].
struct TileRun {
  float from, to, a, b;
};
void TileRuns(float length, float tile, float offset, std::vector<TileRun>& out) {
  out.clear();
  if (length <= 0 || tile <= 0) return;
  offset -= std::floor(offset);
  float u = 0;
  while (u < length && static_cast<int>(out.size()) < kMaxTilesPerAxis) {
    float t = u / tile + offset;
    float base = std::floor(t);
    float end = std::min(length, (base + 1.0f - offset) * tile);
    if (end <= u) end = std::min(length, u + tile);  // rounding at a tile seam
    out.push_back({u, end, t - base, std::min(1.0f, end / tile + offset - base)});
    u = end;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Submitting a list

void Submit(SDL_Renderer* r, const DrawList& list) {
  for (const DrawCmd& c : list.cmds) {
    switch (c.kind) {
      case DrawCmd::Kind::Clear:
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, 255);
        SDL_RenderClear(r);
        break;
      case DrawCmd::Kind::Clip: {
        SDL_Rect clip{static_cast<int>(std::lround(c.dst.x)), static_cast<int>(std::lround(c.dst.y)),
                      static_cast<int>(std::lround(c.dst.w)), static_cast<int>(std::lround(c.dst.h))};
        SDL_RenderSetClipRect(r, &clip);
        break;
      }
      case DrawCmd::Kind::Fill:
        SDL_SetRenderDrawBlendMode(r, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(r, &c.dst);
        break;
      case DrawCmd::Kind::Copy:
        SDL_SetTextureBlendMode(c.texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        if (c.angle == 0 && c.flip == SDL_FLIP_NONE)  // the software renderer's fast path
          SDL_RenderCopyF(r, c.texture, c.src.w > 0 ? &c.src : nullptr, &c.dst);
        else
          SDL_RenderCopyExF(r, c.texture, c.src.w > 0 ? &c.src : nullptr, &c.dst, c.angle, &c.center, c.flip);
        break;
      case DrawCmd::Kind::Geometry:
        if (c.texture) {
          SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
          SDL_SetTextureColorMod(c.texture, 255, 255, 255);
          SDL_SetTextureAlphaMod(c.texture, 255);
        }
        SDL_RenderGeometry(r, c.texture, list.vertices.data(), static_cast<int>(list.vertices.size()),
                           list.indices.data() + c.firstIndex, c.indexCount);
        break;
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
}

// ---------------------------------------------------------------------------------------
// Sprite textures

TextureCache::~TextureCache() {
  for (auto& [id, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

int TextureCache::Halvings(int w, int h, float pixelsWide, float pixelsHigh) {
  const float needW = std::max(1.0f, pixelsWide), needH = std::max(1.0f, pixelsHigh);
  int k = 0;
  while (k < kMaxHalvings && (w >> (k + 1)) >= needW && (h >> (k + 1)) >= needH) ++k;
  return k;
}

SDL_Texture* TextureCache::Upload(SDL_Renderer* renderer, const engine::Image& image, int halvings, bool* opaque) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
    return nullptr;
  int w = image.width, h = image.height;
  std::vector<uint8_t> px(image.rgba.begin(), image.rgba.begin() + static_cast<size_t>(w) * h * 4);
  if (opaque) {
    *opaque = true;
    for (size_t i = 3; i < px.size() && *opaque; i += 4) *opaque = px[i] == 255;
  }
  BleedIntoClear(px, w, h);
  for (int i = 0; i < halvings && w > 1 && h > 1; ++i) px = Shrink(px, w, h);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    while ((info.max_texture_width > 0 && w > info.max_texture_width) ||
           (info.max_texture_height > 0 && h > info.max_texture_height))
      px = Shrink(px, w, h);
  }
  SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!tex) return nullptr;
  SDL_UpdateTexture(tex, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return tex;
}

void TextureCache::Drop(Entry& e) {
  if (e.texture) SDL_DestroyTexture(e.texture);
  bytes_ -= e.bytes;
  e = Entry{};
}

SDL_Texture* TextureCache::Get(const Sprite& sprite, float pixelsWide, float pixelsHigh, bool* opaque) {
  if (!sprite.image) return nullptr;
  const int want = Halvings(sprite.image->width, sprite.image->height, pixelsWide, pixelsHigh);
  auto it = entries_.find(sprite.id);
  if (it != entries_.end()) {
    Entry& e = it->second;
    bool same = e.image == sprite.image.get() && !e.alive.expired();
    if (same && (e.halvings <= want || !e.texture)) {  // fine enough, or failed before
      if (opaque) *opaque = e.opaque;
      return e.texture;
    }
    Drop(e);
    entries_.erase(it);
  }
  Entry e;
  e.image = sprite.image.get();
  e.alive = sprite.image;
  e.halvings = want;
  e.texture = Upload(renderer_, *sprite.image, want, &e.opaque);
  if (opaque) *opaque = e.opaque;
  if (e.texture && e.opaque && software_) SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeNearest);
  if (e.texture) {
    int tw = 0, th = 0;
    SDL_QueryTexture(e.texture, nullptr, nullptr, &tw, &th);
    e.bytes = static_cast<size_t>(tw) * th * 4;
    bytes_ += e.bytes;
  } else {
    Debug::LogError("cannot upload the sprite " + sprite.name + ": " + SDL_GetError());
  }
  entries_[sprite.id] = e;  // a failed upload is remembered, so it is reported once
  return e.texture;
}

void TextureCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.alive.expired()) {
      Drop(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Text

TextCache::~TextCache() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.rendered.texture);
  if (regular_) TTF_CloseFont(regular_);
  if (bold_) TTF_CloseFont(bold_);
}

bool TextCache::Open() {
  if (opened_) return true;
  if (failed_) return false;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    failed_ = true;
    Debug::LogError(std::string("text: cannot start SDL_ttf: ") + TTF_GetError());
    return false;
  }
  regular_ = TTF_OpenFont(kRegularFont, 48);
  bold_ = TTF_OpenFont(kBoldFont, 48);
  if (!regular_ || !bold_) {
    failed_ = true;
    Debug::LogError(std::string("text: cannot open DejaVu Sans in " HUEBOUND_FONT_DIR ": ") + TTF_GetError());
    return false;
  }
  TTF_SetFontHinting(regular_, TTF_HINTING_LIGHT);
  TTF_SetFontHinting(bold_, TTF_HINTING_LIGHT);
  opened_ = true;
  return true;
}

void TextCache::WarmUp() {
  if (!Open()) return;
  // The labels every screen starts with: digits of scores and coins, and the letters.
  static const char* kSamples[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"};
  for (const char* s : kSamples)
    for (bool bold : {false, true}) Get(s, 48, bold, 1);
}

const TextCache::Rendered* TextCache::Get(const std::string& text, float pixelSize, bool bold, int alignment) {
  if (text.empty() || !(pixelSize >= kMinTextPixels) || !Open()) return nullptr;
  int bucket = static_cast<int>(std::lround(std::log(pixelSize) / std::log(kSizeStep)));
  int px = std::min(kMaxTextPixels, static_cast<int>(std::lround(std::pow(kSizeStep, bucket))));
  bool multiline = text.find('\n') != std::string::npos;
  std::string key = text;
  key += '\x1f';
  key += std::to_string(px);
  key += bold ? 'b' : 'r';
  if (multiline) key += static_cast<char>('0' + alignment);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    return it->second.rendered.texture ? &it->second.rendered : nullptr;
  }
  TTF_Font* font = bold ? bold_ : regular_;
  TTF_SetFontSize(font, px);
  TTF_SetFontWrappedAlign(font, alignment == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                : alignment == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_CENTER);
  // Rendered white; the label's colour and alpha tint it when drawn.
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  Entry e;
  e.lastUsed = frame_;
  if (surface) {
    e.rendered.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    e.rendered.width = surface->w;
    e.rendered.height = surface->h;
    e.rendered.pixelSize = px;
    SDL_FreeSurface(surface);
    if (e.rendered.texture) {
      SDL_SetTextureBlendMode(e.rendered.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(e.rendered.texture, SDL_ScaleModeLinear);
    }
  }
  auto& slot = entries_[key] = e;
  return slot.rendered.texture ? &slot.rendered : nullptr;
}

void TextCache::EndFrame() {
  ++frame_;
  if (entries_.size() <= kKeepEntries) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kIdleFrames) {
      if (it->second.rendered.texture) SDL_DestroyTexture(it->second.rendered.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// ---------------------------------------------------------------------------------------
// The scene

struct SceneDrawer::View {
  Letterbox box;
  Vector2 centre;       // of the camera, metres
  float ppm = 1;        // pixels per metre
  SDL_FRect viewport{};  // the canvas area, pixels
  SDL_FPoint ToPixel(Vector2 w) const {
    return {box.offsetX + box.widthPixels() * 0.5f + (w.x - centre.x) * ppm,
            box.offsetY + box.heightPixels() * 0.5f - (w.y - centre.y) * ppm};
  }
  // Whether a disc of this radius (pixels) around p touches the view.
  bool Visible(SDL_FPoint p, float radius) const {
    return p.x + radius >= viewport.x && p.x - radius <= viewport.x + viewport.w && p.y + radius >= viewport.y &&
           p.y - radius <= viewport.y + viewport.h;
  }
};

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, bool software)
    : renderer_(renderer), rotateParticles_(!software), textures_(renderer, software), texts_(renderer) {}

SceneDrawer::~SceneDrawer() {
  if (dot_) SDL_DestroyTexture(dot_);
}

SDL_Texture* SceneDrawer::Dot() {
  if (dot_) return dot_;
  engine::Image img(kDotSize, kDotSize);
  const float c = (kDotSize - 1) * 0.5f;
  for (int y = 0; y < kDotSize; ++y)
    for (int x = 0; x < kDotSize; ++x) {
      float d = std::hypot(x - c, y - c) / (kDotSize * 0.5f);
      float a = Mathf::Clamp01(1.0f - d);
      uint8_t* p = img.at(x, y);
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(std::sqrt(a) * 255.0f));
    }
  dot_ = TextureCache::Upload(renderer_, img);
  return dot_;
}

void SceneDrawer::Build(const Letterbox& box, bool pauseOverlay, DrawList& out) {
  out.Clear();
  // The whole target takes the backdrop (a clear is the cheapest fill there is, which the
  // software renderer feels), then black bars go over what lies outside the canvas.
  Camera* cam = Camera::main();
  DrawCmd clear;
  clear.kind = DrawCmd::Kind::Clear;
  clear.color = ToSdl(cam ? cam->backgroundColor : kNoCameraBackground);
  out.cmds.push_back(clear);
  SDL_FRect viewport{box.offsetX, box.offsetY, box.widthPixels(), box.heightPixels()};
  const float dw = static_cast<float>(box.drawableWidth), dh = static_cast<float>(box.drawableHeight);
  const SDL_FRect bars[] = {{0, 0, viewport.x, dh},
                            {viewport.x + viewport.w, 0, dw - viewport.x - viewport.w, dh},
                            {0, 0, dw, viewport.y},
                            {0, viewport.y + viewport.h, dw, dh - viewport.y - viewport.h}};
  for (const SDL_FRect& bar : bars)
    if (bar.w >= 0.5f && bar.h >= 0.5f) {
      DrawCmd b;
      b.kind = DrawCmd::Kind::Fill;
      b.dst = bar;
      b.color = {0, 0, 0, 255};
      out.cmds.push_back(b);
    }
  DrawCmd clip;
  clip.kind = DrawCmd::Kind::Clip;
  clip.dst = viewport;
  out.cmds.push_back(clip);

  if (cam && cam->orthographicSize > 0) {
    View v;
    v.box = box;
    v.centre = cam->transform()->position();
    v.ppm = box.heightPixels() / (2.0f * cam->orthographicSize);
    v.viewport = viewport;
    World(v, out);
  }
  Canvases(box, out);

  if (pauseOverlay) {
    DrawCmd shade;
    shade.kind = DrawCmd::Kind::Fill;
    shade.dst = viewport;
    shade.color = ToSdl(kPauseShade);
    out.cmds.push_back(shade);
    SDL_FRect area{viewport.x, viewport.y, viewport.w, viewport.h};
    PlaceText(box, kPauseText, kPauseFontSize, true, 1, area, Color::white(), true, out);
  }
}

void SceneDrawer::EndFrame() {
  texts_.EndFrame();
  if (++frames_ % kSweepFrames == 0) textures_.Sweep();
}

void SceneDrawer::World(const View& v, DrawList& out) {
  std::vector<Renderer*> list;
  for (Renderer* r : Engine::Get().FindAll<Renderer>())
    if (r->isActiveAndEnabled()) list.push_back(r);
  std::stable_sort(list.begin(), list.end(), [](const Renderer* a, const Renderer* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->instanceId() < b->instanceId();
  });
  for (Renderer* r : list) {
    if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) DrawSprite(v, *sr, out);
    else if (auto* tr = dynamic_cast<TrailRenderer*>(r)) DrawTrail(v, *tr, out);
    else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) DrawParticles(v, *ps, out);
  }
}

void SceneDrawer::DrawSprite(const View& v, const SpriteRenderer& sr, DrawList& out) {
  if (!sr.sprite || !sr.sprite->image) return;
  Color c = Mul(sr.color, sr.material().color);
  if (c.a <= 0) return;
  if (sr.tiled) {
    DrawTiled(v, sr, ToSdl(c), out);
    return;
  }
  const Transform* t = sr.transform();
  const Sprite& sp = *sr.sprite;
  Vector3 s = t->lossyScale();
  float w = sp.width() * std::fabs(s.x) * v.ppm, h = sp.height() * std::fabs(s.y) * v.ppm;
  if (w < 0.01f || h < 0.01f) return;
  bool opaque = false;
  SDL_Texture* tex = textures_.Get(sp, w, h, &opaque);
  if (!tex) return;
  bool mirrorX = sr.flipX != (s.x < 0), mirrorY = sr.flipY != (s.y < 0);
  float px = mirrorX ? 1.0f - sp.pivotX : sp.pivotX;
  float py = mirrorY ? 1.0f - sp.pivotY : sp.pivotY;
  SDL_FPoint p = v.ToPixel(t->position());
  if (!v.Visible(p, w + h)) return;
  DrawCmd d;
  d.kind = DrawCmd::Kind::Copy;
  d.texture = tex;
  d.dst = {p.x - w * px, p.y - h * (1.0f - py), w, h};
  d.center = {w * px, h * (1.0f - py)};
  d.angle = -t->eulerZ();  // SDL turns clockwise on a y-down screen
  d.flip = static_cast<SDL_RendererFlip>((mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0));
  d.color = ToSdl(c);
  d.blend = !(opaque && d.color.a == 255);
  out.cmds.push_back(d);
}

void SceneDrawer::DrawTiled(const View& v, const SpriteRenderer& sr, SDL_Color color, DrawList& out) {
  const Sprite& sp = *sr.sprite;
  const Material& m = sr.material();
  if (m.mainTextureScale.x <= 0 || m.mainTextureScale.y <= 0) return;
  float tileW = sp.width() / m.mainTextureScale.x, tileH = sp.height() / m.mainTextureScale.y;
  const Vector3 scale = sr.transform()->lossyScale();
  SDL_Texture* tex = textures_.Get(sp, tileW * std::fabs(scale.x) * v.ppm, tileH * std::fabs(scale.y) * v.ppm);
  if (!tex) return;
  // The area is centred on the object (local units), the texture scrolls by the offset.
  static thread_local std::vector<TileRun> xs, ys;
  TileRuns(sr.size.x, tileW, m.mainTextureOffset.x, xs);
  TileRuns(sr.size.y, tileH, m.mainTextureOffset.y, ys);
  if (xs.empty() || ys.empty()) return;
  const Transform* t = sr.transform();
  const float x0 = -sr.size.x * 0.5f, y0 = -sr.size.y * 0.5f;
  DrawCmd d;
  d.kind = DrawCmd::Kind::Geometry;
  d.texture = tex;
  d.firstIndex = static_cast<int>(out.indices.size());
  for (const TileRun& ry : ys)
    for (const TileRun& rx : xs) {
      int base = static_cast<int>(out.vertices.size());
      const float lx[2] = {x0 + rx.from, x0 + rx.to}, ly[2] = {y0 + ry.from, y0 + ry.to};
      const float tu[2] = {rx.a, rx.b}, tv[2] = {1.0f - ry.a, 1.0f - ry.b};  // image rows run top first
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          SDL_Vertex vert;
          vert.position = v.ToPixel(t->TransformPoint(Vector3(lx[i], ly[j])));
          vert.color = color;
          vert.tex_coord = {tu[i], tv[j]};
          out.vertices.push_back(vert);
        }
      for (int k : {0, 1, 2, 1, 3, 2}) out.indices.push_back(base + k);
    }
  d.indexCount = static_cast<int>(out.indices.size()) - d.firstIndex;
  out.cmds.push_back(d);
}

void SceneDrawer::DrawTrail(const View& v, const TrailRenderer& tr, DrawList& out) {
  const auto& pts = tr.points();
  if (pts.empty() || tr.time <= 0) return;
  struct P {
    Vector2 at;
    float age;
  };
  static thread_local std::vector<P> line;
  line.clear();
  for (const auto& p : pts) line.push_back({p.position, p.age});
  Vector2 head = tr.transform()->position();
  if (tr.emitting && Vector2::Distance(head, line.back().at) > 1e-4f) line.push_back({head, 0.0f});
  if (line.size() < 2) return;
  Color c = tr.material().color;
  DrawCmd d;
  d.kind = DrawCmd::Kind::Geometry;
  d.firstIndex = static_cast<int>(out.indices.size());
  int first = static_cast<int>(out.vertices.size());
  for (size_t i = 0; i < line.size(); ++i) {
    Vector2 dir = line[std::min(i + 1, line.size() - 1)].at - line[i == 0 ? 0 : i - 1].at;
    dir = dir.normalized();
    Vector2 normal{-dir.y, dir.x};
    float k = Mathf::Clamp01(line[i].age / tr.time);
    float half = Mathf::Lerp(tr.startWidth, tr.endWidth, k) * 0.5f;
    SDL_Color col = ToSdl({c.r, c.g, c.b, c.a * (1.0f - k)});
    for (float side : {-1.0f, 1.0f}) {
      SDL_Vertex vert;
      vert.position = v.ToPixel(line[i].at + normal * (half * side));
      vert.color = col;
      vert.tex_coord = {0, 0};
      out.vertices.push_back(vert);
    }
    if (i > 0) {
      int a = first + static_cast<int>(i - 1) * 2;
      for (int kIdx : {0, 1, 2, 1, 3, 2}) out.indices.push_back(a + kIdx);
    }
  }
  d.indexCount = static_cast<int>(out.indices.size()) - d.firstIndex;
  out.cmds.push_back(d);
}

void SceneDrawer::DrawParticles(const View& v, const ParticleSystem& ps, DrawList& out) {
  if (ps.particles().empty()) return;
  SDL_Texture* tex = nullptr;
  if (ps.particleSprite && ps.particleSprite->image) {
    float largest = ps.main.startSizeMax * v.ppm;
    tex = textures_.Get(*ps.particleSprite, largest, largest);
  }
  if (!tex) tex = Dot();
  if (!tex) return;
  Color tint = ps.material().color;
  for (const auto& p : ps.particles()) {
    // Each particle fades and shrinks to half its size over its life.
    float life = p.lifetime > 0 ? Mathf::Clamp01(1.0f - p.age / p.lifetime) : 1.0f;
    Color c = Mul(p.color, tint);
    c.a *= life;
    if (c.a <= 0) continue;
    float size = p.size * (0.5f + 0.5f * life) * v.ppm;
    if (size < 0.25f) continue;
    SDL_FPoint at = v.ToPixel(p.position);
    if (!v.Visible(at, size)) continue;
    DrawCmd d;
    d.kind = DrawCmd::Kind::Copy;
    d.texture = tex;
    d.dst = {at.x - size * 0.5f, at.y - size * 0.5f, size, size};
    d.center = {size * 0.5f, size * 0.5f};
    d.angle = rotateParticles_ ? -p.rotation : 0.0;
    d.color = ToSdl(c);
    out.cmds.push_back(d);
  }
}

// ---------------------------------------------------------------------------------------
// Canvases

void SceneDrawer::Canvases(const Letterbox& box, DrawList& out) {
  std::vector<Canvas*> list;
  for (Canvas* c : Engine::Get().FindAll<Canvas>())
    if (c->isActiveAndEnabled()) list.push_back(c);
  std::stable_sort(list.begin(), list.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->instanceId() < b->instanceId();
  });
  for (Canvas* c : list) {
    // A canvas nested in another still fades with the groups above it.
    float alpha = 1.0f;
    for (Transform* t = c->transform()->parent(); t; t = t->parent())
      for (auto* g : t->gameObject()->GetComponents<CanvasGroup>())
        if (g->enabled()) alpha *= g->alpha;
    Widgets(box, *c->gameObject(), alpha, true, out);
  }
}

void SceneDrawer::Widgets(const Letterbox& box, GameObject& obj, float alpha, bool root, DrawList& out) {
  if (!obj.activeInHierarchy()) return;
  if (!root) {
    if (auto* nested = obj.GetComponent<Canvas>(); nested && nested->enabled()) return;  // drawn on its own
  }
  for (auto* g : obj.GetComponents<CanvasGroup>())
    if (g->enabled()) alpha *= Mathf::Clamp01(g->alpha);
  if (alpha <= 0) return;
  for (auto& comp : obj.components()) {
    Component* c = comp.get();
    if (!c->isActiveAndEnabled()) continue;
    if (auto* img = dynamic_cast<UIImage*>(c)) DrawImage(box, *img, alpha, out);
    else if (auto* txt = dynamic_cast<Text*>(c)) DrawText(box, *txt, alpha, out);
  }
  for (Transform* child : obj.transform()->children()) Widgets(box, *child->gameObject(), alpha, false, out);
}

void SceneDrawer::DrawImage(const Letterbox& box, const UIImage& img, float alpha, DrawList& out) {
  const Transform* t = img.transform();
  Vector2 size;
  if (auto* rect = img.GetComponent<UIRect>()) size = rect->size;
  else if (img.sprite) size = {img.sprite->width(), img.sprite->height()};
  else return;
  Vector3 s = t->lossyScale();
  float w = size.x * std::fabs(s.x) * box.scale, h = size.y * std::fabs(s.y) * box.scale;
  Color c = img.color;
  c.a *= alpha;
  float fill = Mathf::Clamp01(img.fillAmount);
  if (w < 0.01f || h < 0.01f || c.a <= 0 || fill <= 0) return;
  Vector2 centre = t->position();
  float cx = box.CanvasToPixelX(centre.x), cy = box.CanvasToPixelY(centre.y);
  if (img.sprite && img.preserveAspect && img.sprite->height() > 0) {
    float aspect = img.sprite->width() / img.sprite->height();
    if (w / h > aspect) w = h * aspect;
    else h = w / aspect;
  }
  SDL_Texture* tex = img.sprite && img.sprite->image ? textures_.Get(*img.sprite, w, h) : nullptr;
  if (img.sprite && !tex) return;
  SDL_FRect dst{cx - w * 0.5f, cy - h * 0.5f, w * fill, h};
  DrawCmd d;
  d.color = ToSdl(c);
  d.dst = dst;
  if (!tex) {
    d.kind = DrawCmd::Kind::Fill;
    out.cmds.push_back(d);
    return;
  }
  d.kind = DrawCmd::Kind::Copy;
  d.texture = tex;
  if (fill < 1.0f) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    d.src = {0, 0, std::max(1, static_cast<int>(std::lround(tw * fill))), th};
  }
  d.center = {w * 0.5f, h * 0.5f};
  d.angle = -t->eulerZ();
  d.flip = static_cast<SDL_RendererFlip>((s.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (s.y < 0 ? SDL_FLIP_VERTICAL : 0));
  out.cmds.push_back(d);
}

void SceneDrawer::DrawText(const Letterbox& box, const Text& txt, float alpha, DrawList& out) {
  if (txt.text.empty()) return;
  const Transform* t = txt.transform();
  Vector3 s = t->lossyScale();
  Vector2 centre = t->position();
  float cx = box.CanvasToPixelX(centre.x), cy = box.CanvasToPixelY(centre.y);
  SDL_FRect area{cx, cy, 0, 0};  // no rect: centred on the position, unbounded
  if (auto* rect = txt.GetComponent<UIRect>()) {
    float w = rect->size.x * std::fabs(s.x) * box.scale, h = rect->size.y * std::fabs(s.y) * box.scale;
    area = {cx - w * 0.5f, cy - h * 0.5f, w, h};
  }
  Color c = txt.color;
  c.a *= alpha;
  if (c.a <= 0) return;
  PlaceText(box, txt.text, txt.fontSize * std::fabs(s.y), txt.bold, static_cast<int>(txt.alignment), area, c,
            txt.shadow, out);
}

void SceneDrawer::PlaceText(const Letterbox& box, const std::string& text, float fontSize, bool bold, int align,
                            SDL_FRect area, Color color, bool shadow, DrawList& out) {
  float px = fontSize * box.scale;
  const TextCache::Rendered* r = texts_.Get(text, px, bold, align);
  if (!r) return;
  float k = px / r->pixelSize;
  float w = r->width * k, h = r->height * k;
  // A label never spills out of its rectangle: too wide (or, with several lines, too tall)
  // and it shrinks to fit.
  if (area.w > 0 && w > area.w) {
    h *= area.w / w;
    w = area.w;
  }
  if (area.h > 0 && h > area.h && text.find('\n') != std::string::npos) {
    w *= area.h / h;
    h = area.h;
  }
  float x = area.x + (area.w - w) * 0.5f;
  if (area.w > 0 && align == static_cast<int>(Text::Align::Left)) x = area.x;
  if (area.w > 0 && align == static_cast<int>(Text::Align::Right)) x = area.x + area.w - w;
  float y = area.y + (area.h - h) * 0.5f;
  DrawCmd d;
  d.kind = DrawCmd::Kind::Copy;
  d.texture = r->texture;
  if (shadow) {
    float off = std::max(1.0f, px * kShadowOffset);
    d.dst = {x + off, y + off, w, h};
    d.color = ToSdl({0, 0, 0, color.a * kShadowAlpha});
    out.cmds.push_back(d);
  }
  d.dst = {x, y, w, h};
  d.color = ToSdl(color);
  out.cmds.push_back(d);
}

}  // namespace engine::sdl

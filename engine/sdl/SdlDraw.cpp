#include "engine/sdl/SdlDraw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "engine/app/Application.h"
#include "engine/core/Math.h"
#include "engine/render/Texels.h"

namespace engine::sdl {

// DejaVu Sans: the copy shipped with the game's data, else Debian's fonts-dejavu-core.
#ifndef HUEBOUND_FONT_DIR
#define HUEBOUND_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif
std::string FontPath(const std::string& file) {
  if (std::string shipped = Application::FindAsset("fonts/" + file); !shipped.empty()) return shipped;
  return std::string(HUEBOUND_FONT_DIR "/") + file;
}

namespace {

constexpr uint8_t kAlignLeft = 0, kAlignRight = 2;  // DrawCommand::align
constexpr int kDotSize = 32;                // texels of the default particle
constexpr float kMinTextPixels = 4.0f;      // smaller labels are not drawn at all
constexpr int kMaxTextPixels = 512;         // larger ones are rendered at this and scaled up

SDL_Color ToSdl(Rgba8 c) { return {c.r, c.g, c.b, c.a}; }
SDL_FRect ToSdl(PixelRect r) { return {r.x, r.y, r.w, r.h}; }
SDL_FPoint ToSdl(PixelPoint p) { return {p.x, p.y}; }
SDL_RendererFlip Flip(const DrawCommand& c) {
  return static_cast<SDL_RendererFlip>((c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0));
}

// The draw list's corners are laid out as SDL's, so a frame's vertices are copied whole.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DrawVertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(DrawVertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, uv) == offsetof(SDL_Vertex, tex_coord));
static_assert(std::is_trivially_copyable_v<DrawVertex> && std::is_trivially_copyable_v<SDL_Vertex>);

// The one colour of a picture whose texels are all alike; only small pictures are looked at,
// since a flat panel is painted small and stretched.
std::optional<SDL_Color> UniformColour(const engine::Image& image) {
  constexpr size_t kMaxTexels = 64;
  const size_t n = static_cast<size_t>(image.width) * image.height;
  if (n == 0 || n > kMaxTexels || image.rgba.size() < n * 4) return std::nullopt;
  for (size_t i = 1; i < n; ++i)
    if (std::memcmp(&image.rgba[i * 4], &image.rgba[0], 4) != 0) return std::nullopt;
  return SDL_Color{image.rgba[0], image.rgba[1], image.rgba[2], image.rgba[3]};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Submitting a list

void Submit(SDL_Renderer* r, const Batch& list, TextureCache* software) {
  for (const BatchCmd& c : list.cmds) {
    switch (c.kind) {
      case BatchCmd::Kind::Clear:
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, 255);
        SDL_RenderClear(r);
        break;
      case BatchCmd::Kind::Clip: {
        SDL_Rect clip{static_cast<int>(std::lround(c.dst.x)), static_cast<int>(std::lround(c.dst.y)),
                      static_cast<int>(std::lround(c.dst.w)), static_cast<int>(std::lround(c.dst.h))};
        SDL_RenderSetClipRect(r, &clip);
        break;
      }
      case BatchCmd::Kind::Fill:
        SDL_SetRenderDrawBlendMode(r, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(r, &c.dst);
        break;
      case BatchCmd::Kind::Copy:
        SDL_SetTextureBlendMode(c.texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        if (software && software->DrawCropped(r, c)) break;
        if (c.angle == 0 && c.flip == SDL_FLIP_NONE)  // the software renderer's fast path
          SDL_RenderCopyF(r, c.texture, c.src.w > 0 ? &c.src : nullptr, &c.dst);
        else
          SDL_RenderCopyExF(r, c.texture, c.src.w > 0 ? &c.src : nullptr, &c.dst, c.angle, &c.center, c.flip);
        break;
      case BatchCmd::Kind::Geometry:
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
  for (auto& [id, e] : entries_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.crop) SDL_DestroyTexture(e.crop);
  }
}

int TextureCache::Halvings(int w, int h, float pixelsWide, float pixelsHigh) {
  const float needW = std::max(1.0f, pixelsWide), needH = std::max(1.0f, pixelsHigh);
  int k = 0;
  while (k < kMaxHalvings && (w >> (k + 1)) >= needW && (h >> (k + 1)) >= needH) ++k;
  return k;
}

TextureCache::TextureCache(SDL_Renderer* renderer, bool software) : renderer_(renderer), software_(software) {
  if (!software_) return;
  if (SDL_Window* w = SDL_RenderGetWindow(renderer)) {
    const Uint32 f = SDL_GetWindowPixelFormat(w);
    // Only a plain 32-bit format of the window's: anything else stays as it always was.
    if (f != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(f) == 4 && !SDL_ISPIXELFORMAT_FOURCC(f)) windowFormat_ = f;
  }
}

bool TextureCache::Prepare(SDL_Renderer* renderer, const engine::Image& image, int halvings, bool* opaque,
                           Uint32 windowFormat, std::vector<uint8_t>& px, int& w, int& h, Uint32& format, bool bled) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
    return false;
  w = image.width, h = image.height;
  px.assign(image.rgba.begin(), image.rgba.begin() + static_cast<size_t>(w) * h * 4);
  PrepareOwn(renderer, halvings, opaque, windowFormat, px, w, h, format, bled);
  return true;
}

void TextureCache::PrepareOwn(SDL_Renderer* renderer, int halvings, bool* opaque, Uint32 windowFormat,
                              std::vector<uint8_t>& px, int& w, int& h, Uint32& format, bool bled) {
  if (opaque && !bled) {
    *opaque = true;
    for (size_t i = 3; i < px.size() && *opaque; i += 4) *opaque = px[i] == 255;
  }
  if (!bled) BleedIntoClear(px, w, h);
  for (int i = 0; i < halvings && w > 1 && h > 1; ++i) px = Shrink(px, w, h);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    while ((info.max_texture_width > 0 && w > info.max_texture_width) ||
           (info.max_texture_height > 0 && h > info.max_texture_height))
      px = Shrink(px, w, h);
  }
  // A picture with see-through texels keeps its alpha in the same channel order as the
  // window (ARGB over an XRGB window), which SDL blends without converting.
  format = windowFormat;
  if (format && !(opaque && *opaque))
    format = SDL_PIXELTYPE(format) == SDL_PIXELTYPE_PACKED32 && SDL_PIXELORDER(format) == SDL_PACKEDORDER_XRGB
                 ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888)
                 : (SDL_ISPIXELFORMAT_ALPHA(format) ? format : 0);
  if (!format) format = SDL_PIXELFORMAT_RGBA32;
}

namespace {
// px (RGBA32) in format, or false.
bool Convert(const std::vector<uint8_t>& px, int w, int h, Uint32 format, std::vector<uint8_t>& out) {
  out.resize(px.size());
  return SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4, format, out.data(), w * 4) == 0;
}
}  // namespace

SDL_Texture* TextureCache::Upload(SDL_Renderer* renderer, const engine::Image& image, int halvings, bool* opaque,
                                  Uint32 windowFormat, bool bled, std::vector<uint8_t>* kept) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  Uint32 format = 0;
  if (!Prepare(renderer, image, halvings, opaque, windowFormat, px, w, h, format, bled)) return nullptr;
  return Create(renderer, px, w, h, format, kept);
}

SDL_Texture* TextureCache::Upload(SDL_Renderer* renderer, engine::Image&& image, int halvings, bool* opaque,
                                  Uint32 windowFormat, std::vector<uint8_t>* kept) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
    return nullptr;
  std::vector<uint8_t> px = std::move(image.rgba);
  px.resize(static_cast<size_t>(image.width) * image.height * 4);
  int w = image.width, h = image.height;
  Uint32 format = 0;
  PrepareOwn(renderer, halvings, opaque, windowFormat, px, w, h, format, false);
  return Create(renderer, px, w, h, format, kept);
}

SDL_Texture* TextureCache::Create(SDL_Renderer* renderer, std::vector<uint8_t>& px, int w, int h, Uint32 format,
                                  std::vector<uint8_t>* kept) {
  SDL_Texture* tex = nullptr;
  if (format != SDL_PIXELFORMAT_RGBA32) {
    std::vector<uint8_t> native;
    if (Convert(px, w, h, format, native) &&
        (tex = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h))) {
      SDL_UpdateTexture(tex, nullptr, native.data(), w * 4);
      if (kept) *kept = std::move(native);
    }
  }
  if (!tex) {
    tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, px.data(), w * 4);
    if (kept) *kept = std::move(px);
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return tex;
}

bool TextureCache::DrawCropped(SDL_Renderer* r, const BatchCmd& c) {
  if (!software_ || !c.texture || c.angle != 0 || c.flip != SDL_FLIP_NONE) return false;
  // Only where SDL's own rounding of the copy is plain: no scale, viewport offset or target.
  float scaleX = 1, scaleY = 1;
  SDL_RenderGetScale(r, &scaleX, &scaleY);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(r, &viewport);
  int logicalW = 0, logicalH = 0, outW = 0, outH = 0;
  SDL_RenderGetLogicalSize(r, &logicalW, &logicalH);
  if (scaleX != 1 || scaleY != 1 || viewport.x || viewport.y || logicalW || logicalH || SDL_GetRenderTarget(r) ||
      SDL_GetRendererOutputSize(r, &outW, &outH) != 0)
    return false;
  SDL_ScaleMode scaleMode = SDL_ScaleModeLinear;
  Uint32 format = 0;
  int tw = 0, th = 0;
  if (SDL_GetTextureScaleMode(c.texture, &scaleMode) != 0 || scaleMode != SDL_ScaleModeNearest ||
      SDL_QueryTexture(c.texture, &format, nullptr, &tw, &th) != 0 || SDL_BYTESPERPIXEL(format) != 4)
    return false;
  SDL_Rect src{0, 0, tw, th};
  if (c.src.w > 0 && !SDL_IntersectRect(&c.src, &src, &src)) return false;
  const SDL_Rect dst{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                     static_cast<int>(c.dst.h)};
  const bool scaled = src.w != dst.w || src.h != dst.h;
  const bool pastEdges = dst.x < 0 || dst.y < 0 || dst.x + dst.w > outW || dst.y + dst.h > outH;
  if (!scaled || !pastEdges || dst.w <= 0 || dst.h <= 0 || dst.w > 0xFFFF || dst.h > 0xFFFF) return false;

  Entry* entry = nullptr;
  for (auto& [id, e] : entries_)
    if (e.texture == c.texture) entry = &e;
  if (!entry) return false;
  Entry& e = *entry;
  if (e.texels.empty()) {
    std::shared_ptr<const engine::Image> image = e.alive.lock();
    if (image && image->rgba.empty()) {  // its pixels went with the upload: painted again, once
      const std::shared_ptr<engine::Sprite::Painter> painter = e.painter.lock();
      if (!painter) return false;
      image = std::make_shared<const engine::Image>(painter->paint());
    }
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    Uint32 preferred = 0;
    bool opaque = false;  // the format follows it, as at the upload
    if (!image || !Prepare(r, *image, e.halvings, &opaque, windowFormat_, px, w, h, preferred) || w != tw ||
        h != th)
      return false;
    if (format == SDL_PIXELFORMAT_RGBA32)
      e.texels = std::move(px);
    else if (format != preferred || !Convert(px, w, h, format, e.texels))
      return false;
  }

  SDL_Rect shown{0, 0, std::min(outW, viewport.w), std::min(outH, viewport.h)};
  if (SDL_RenderIsClipEnabled(r)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(r, &clip);
    if (!SDL_IntersectRect(&clip, &shown, &shown)) return true;
  }
  if (!SDL_IntersectRect(&dst, &shown, &shown)) return true;  // SDL would show none of it
  const bool same = e.crop && SDL_RectEquals(&e.cropSrc, &src) && SDL_RectEquals(&e.cropDst, &dst) &&
                    SDL_RectEquals(&e.cropShown, &shown);
  if (!same) {
    if (e.crop) SDL_DestroyTexture(e.crop);
    e.crop = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, shown.w, shown.h);
    if (!e.crop) return false;
    // The texel SDL's nearest stretch of src over the whole of dst puts at each shown pixel
    // (16.16 fixed point, each step's sample at its middle).
    const uint32_t incX = static_cast<uint32_t>((src.w << 16) / dst.w);
    const uint32_t incY = static_cast<uint32_t>((src.h << 16) / dst.h);
    const auto* texels = reinterpret_cast<const uint32_t*>(e.texels.data());
    std::vector<uint32_t> cut(static_cast<size_t>(shown.w) * shown.h);
    for (int y = 0; y < shown.h; ++y) {
      const uint32_t row = src.y + ((incY / 2 + static_cast<uint32_t>(shown.y - dst.y + y) * incY) >> 16);
      for (int x = 0; x < shown.w; ++x) {
        const uint32_t col = src.x + ((incX / 2 + static_cast<uint32_t>(shown.x - dst.x + x) * incX) >> 16);
        cut[static_cast<size_t>(y) * shown.w + x] = texels[static_cast<size_t>(row) * tw + col];
      }
    }
    SDL_UpdateTexture(e.crop, nullptr, cut.data(), shown.w * 4);
    e.cropSrc = src;
    e.cropDst = dst;
    e.cropShown = shown;
  }
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  Uint8 red = 255, green = 255, blue = 255, alpha = 255;
  SDL_GetTextureBlendMode(c.texture, &blend);
  SDL_GetTextureColorMod(c.texture, &red, &green, &blue);
  SDL_GetTextureAlphaMod(c.texture, &alpha);
  SDL_SetTextureBlendMode(e.crop, blend);
  SDL_SetTextureColorMod(e.crop, red, green, blue);
  SDL_SetTextureAlphaMod(e.crop, alpha);
  SDL_RenderCopy(r, e.crop, nullptr, &shown);
  return true;
}

void TextureCache::Drop(Entry& e) {
  if (e.texture) SDL_DestroyTexture(e.texture);
  if (e.crop) SDL_DestroyTexture(e.crop);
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
  std::vector<uint8_t>* texels = software_ ? &e.texels : nullptr;
  if (const engine::Sprite::Painter::Texels kept = sprite.TexelsFor(want); kept.image) {
    // Kept already bled and halved, from a picture of more than UniformColour looks at.
    e.opaque = kept.opaque;
    e.texture = Upload(renderer_, *kept.image, want - kept.halvings, &e.opaque, windowFormat_, true, texels);
  } else if (std::optional<engine::Image> own = sprite.TakeUnpacked()) {
    // Made for this upload alone: bled and halved in its own buffer, not a copy of it.
    e.uniform = UniformColour(*own);
    e.texture = Upload(renderer_, std::move(*own), want, &e.opaque, windowFormat_, texels);
  } else {
    const std::shared_ptr<const engine::Image> pixels = sprite.Pixels();
    e.texture = Upload(renderer_, *pixels, want, &e.opaque, windowFormat_, false, texels);
    e.uniform = UniformColour(*pixels);
  }
  // Only what DrawCropped may draw keeps them: an opaque picture in software.
  if (!e.opaque) e.texels = {};
  if (opaque) *opaque = e.opaque;
  if (e.texture && e.opaque && software_) SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeNearest);
  if (e.texture) {
    int tw = 0, th = 0;
    SDL_QueryTexture(e.texture, nullptr, nullptr, &tw, &th);
    e.bytes = static_cast<size_t>(tw) * th * 4;
    bytes_ += e.bytes;
    // The texture has its own copy: ours would only wait for a finer upload, which paints
    // them again.
    e.painter = sprite.painter;
    sprite.ForgetPixels();
  } else {
    Debug::LogError("cannot upload the sprite " + sprite.name + ": " + SDL_GetError());
  }
  entries_[sprite.id] = e;  // a failed upload is remembered, so it is reported once
  return e.texture;
}

std::optional<SDL_Color> TextureCache::Uniform(const Sprite& sprite) const {
  auto it = entries_.find(sprite.id);
  if (it == entries_.end() || it->second.image != sprite.image.get()) return std::nullopt;
  return it->second.uniform;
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
  const std::string regular = FontPath("DejaVuSans.ttf"), bold = FontPath("DejaVuSans-Bold.ttf");
  regular_ = TTF_OpenFont(regular.c_str(), 48);
  bold_ = TTF_OpenFont(bold.c_str(), 48);
  if (!regular_ || !bold_) {
    failed_ = true;
    Debug::LogError("text: cannot open " + (regular_ ? bold : regular) + ": " + TTF_GetError());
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
// Resolving a frame

Drawer::Drawer(SDL_Renderer* renderer, bool software)
    : renderer_(renderer), rotateParticles_(!software), textures_(renderer, software), texts_(renderer) {}

Drawer::~Drawer() {
  if (dot_) SDL_DestroyTexture(dot_);
}

SDL_Texture* Drawer::Dot() {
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

SDL_Texture* Drawer::Picture(const DrawCommand& c, bool* opaque) {
  if (!c.sprite) return nullptr;
  if (c.sprite != lastSprite_ || c.texels.x != lastTexels_.x || c.texels.y != lastTexels_.y) {
    lastTexture_ = textures_.Get(*c.sprite, c.texels.x, c.texels.y, &lastOpaque_);
    lastSprite_ = c.sprite;
    lastTexels_ = c.texels;
  }
  if (opaque) *opaque = lastOpaque_;
  return lastTexture_;
}

void Drawer::Resolve(const DrawList& list, Batch& out) {
  out.Clear();
  lastSprite_ = nullptr;  // a sprite freed since the last frame may share an address with a new one
  out.vertices.resize(list.vertices.size());
  if (!list.vertices.empty())
    std::memcpy(out.vertices.data(), list.vertices.data(), list.vertices.size() * sizeof(SDL_Vertex));
  out.indices = list.indices;
  using Kind = DrawCommand::Kind;
  for (const DrawCommand& c : list.commands) {
    BatchCmd d;
    d.color = ToSdl(c.color);
    d.dst = ToSdl(c.rect);
    switch (c.kind) {
      case Kind::Clear: d.kind = BatchCmd::Kind::Clear; break;
      case Kind::Clip: d.kind = BatchCmd::Kind::Clip; break;
      case Kind::Fill: d.kind = BatchCmd::Kind::Fill; break;
      case Kind::Sprite: {
        bool opaque = false;
        if (!(d.texture = Picture(c, &opaque))) continue;
        if (FlatFill(c, d)) break;
        d.kind = BatchCmd::Kind::Copy;
        d.center = ToSdl(c.pivot);
        d.angle = c.angle;
        d.flip = Flip(c);
        d.blend = !(opaque && d.color.a == 255);
        break;
      }
      case Kind::Image:
        if (!(d.texture = Picture(c))) continue;
        if (FlatFill(c, d)) break;
        d.kind = BatchCmd::Kind::Copy;
        if (c.fill < 1.0f) {
          int tw = 0, th = 0;
          SDL_QueryTexture(d.texture, nullptr, nullptr, &tw, &th);
          d.src = {0, 0, std::max(1, static_cast<int>(std::lround(tw * c.fill))), th};
        }
        d.center = ToSdl(c.pivot);
        d.angle = c.angle;
        d.flip = Flip(c);
        break;
      case Kind::Particle:
        d.texture = Picture(c);
        if (!d.texture && !(d.texture = Dot())) continue;
        d.kind = BatchCmd::Kind::Copy;
        d.center = ToSdl(c.pivot);
        d.angle = rotateParticles_ ? c.angle : 0.0;
        break;
      case Kind::Geometry:
        if (c.sprite && !(d.texture = Picture(c))) continue;
        d.kind = BatchCmd::Kind::Geometry;
        d.firstIndex = c.firstIndex;
        d.indexCount = c.indexCount;
        break;
      case Kind::Text: PlaceText(c, out); continue;
      case Kind::Preload:
        if (c.sprite) Picture(c);
        else Dot();
        continue;
    }
    out.cmds.push_back(d);
  }
  // A clear that an opaque picture covers whole, with no bars beside it, is never seen
  // (a full-screen backdrop): on the software renderer it is a full frame of writes.
  if (out.cmds.size() >= 3 && out.cmds[0].kind == BatchCmd::Kind::Clear && out.cmds[1].kind == BatchCmd::Kind::Clip) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const BatchCmd& first = out.cmds[2];
    auto covers = [&](const SDL_FRect& r) { return r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h; };
    bool opaqueCover = (first.kind == BatchCmd::Kind::Copy && !first.blend && first.angle == 0 && first.src.w == 0) ||
                       (first.kind == BatchCmd::Kind::Fill && first.color.a == 255);
    if (w > 0 && h > 0 && opaqueCover && covers(out.cmds[1].dst) && covers(first.dst)) out.cmds.erase(out.cmds.begin());
  }
}

// A picture of one colour, unturned, becomes a filled rectangle in that colour times the tint.
bool Drawer::FlatFill(const DrawCommand& c, BatchCmd& d) {
  if (c.angle != 0 || !c.sprite || (c.kind == DrawCommand::Kind::Image && c.fill < 1.0f)) return false;
  const std::optional<SDL_Color> u = textures_.Uniform(*c.sprite);
  if (!u) return false;
  auto mul = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
  d.kind = BatchCmd::Kind::Fill;
  d.texture = nullptr;
  d.color = {mul(u->r, d.color.r), mul(u->g, d.color.g), mul(u->b, d.color.b), mul(u->a, d.color.a)};
  return true;
}

void Drawer::PlaceText(const DrawCommand& c, Batch& out) {
  const TextCache::Rendered* r = texts_.Get(*c.text, c.textPixels, c.bold, c.align);
  if (!r) return;
  const float px = c.textPixels;
  const PixelRect area = c.rect;
  float k = px / r->pixelSize;
  float w = r->width * k, h = r->height * k;
  // A label never spills out of its rectangle: too wide (or, with several lines, too tall)
  // and it shrinks to fit.
  if (area.w > 0 && w > area.w) {
    h *= area.w / w;
    w = area.w;
  }
  if (area.h > 0 && h > area.h && c.text->find('\n') != std::string::npos) {
    w *= area.h / h;
    h = area.h;
  }
  float x = area.x + (area.w - w) * 0.5f;
  if (area.w > 0 && c.align == kAlignLeft) x = area.x;
  if (area.w > 0 && c.align == kAlignRight) x = area.x + area.w - w;
  float y = area.y + (area.h - h) * 0.5f;
  BatchCmd d;
  d.kind = BatchCmd::Kind::Copy;
  d.texture = r->texture;
  if (c.shadowOffset > 0) {
    float off = c.shadowOffset;
    d.dst = {x + off, y + off, w, h};
    d.color = ToSdl(c.shadowColor);
    out.cmds.push_back(d);
  }
  d.dst = {x, y, w, h};
  d.color = ToSdl(c.color);
  out.cmds.push_back(d);
}

void Drawer::EndFrame() {
  texts_.EndFrame();
  if (++frames_ % kSweepFrames == 0) textures_.Sweep();
}

}  // namespace engine::sdl

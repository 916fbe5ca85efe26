/*
 * Turns a frame's DrawList into SDL calls in two steps. Drawer::Resolve walks the commands, asks
 * TextureCache and TextCache for the textures they need, places the text and fills a Batch; Submit
 * then plays that Batch on the renderer. The Batch holds bare texture pointers owned by the
 * caches, so it has to be submitted before EndFrame or a cache's destructor frees textures.
 * TextureCache keeps sprites at a halved size suited to their size on screen and, on the software
 * renderer, may draw a cut-out of a stretched picture in place of SDL's own copy. The font helpers
 * choose a face by the characters in a text, and TextCache uses them to measure, wrap and render
 * labels.
 */
#include "engine/sdl/SdlDraw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include "engine/app/Application.h"
#include "engine/core/Math.h"
#include "engine/render/Texels.h"
#include "engine/ui/Translate.h"

namespace engine::sdl {

// DejaVu Sans: the copy shipped with the game's data, else Debian's fonts-dejavu-core.
#ifndef HUEBOUND_FONT_DIR
#define HUEBOUND_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif
// Tries three places in turn and returns the first that has the file. The last, HUEBOUND_FONT_DIR,
// is returned without looking, so a caller that must know whether the file is there has to check
// for itself, as FontFileFor and TextCache::FontFor do.
std::string FontPath(const std::string& file) {
  if (std::string shipped = Application::FindAsset("fonts/" + file); !shipped.empty()) return shipped;
  // The build tree makes the fonts it cuts down beside the game.
  std::error_code ec;
  if (std::string exe = Application::executableDirectory(); !exe.empty() && std::filesystem::exists(exe + "/fonts/" + file, ec))
    return exe + "/fonts/" + file;
  return std::string(HUEBOUND_FONT_DIR "/") + file;
}

// Walks the UTF-8 bytes one character at a time and notes which scripts appear. The bytes E3 81 82
// give 0x3000 | 0x40 | 0x02 = 0x3042, which sets both flags, since the kana range also counts as
// cjk.
Scripts ScriptsOf(const std::string& text) {
  Scripts s;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp = c;
    int len = 1;
    // A sequence cut short by the end of the text matches none of these branches, so len stays 1
    // and the walk goes on a byte at a time without reading past the end.
    if (c >= 0xf0 && i + 3 < text.size()) cp = (c & 0x07) << 18 | (text[i + 1] & 0x3f) << 12 | (text[i + 2] & 0x3f) << 6 | (text[i + 3] & 0x3f), len = 4;
    else if (c >= 0xe0 && i + 2 < text.size()) cp = (c & 0x0f) << 12 | (text[i + 1] & 0x3f) << 6 | (text[i + 2] & 0x3f), len = 3;
    else if (c >= 0xc0 && i + 1 < text.size()) cp = (c & 0x1f) << 6 | (text[i + 1] & 0x3f), len = 2;
    i += len;
    // CJK punctuation, kana, the unified ideographs and their extension, full-width forms.
    if ((cp >= 0x3000 && cp <= 0x303f) || (cp >= 0x3400 && cp <= 0x4dbf) || (cp >= 0x4e00 && cp <= 0x9fff) ||
        (cp >= 0xff00 && cp <= 0xffef) || (cp >= 0x3040 && cp <= 0x30ff))
      s.cjk = true;
    if (cp >= 0x3040 && cp <= 0x30ff) s.kana = true;
  }
  return s;
}

// Kana or a Japanese game puts the "jp" face first, anything else with CJK characters the "sc"
// one. The other face is tried next, and with neither on disk the DejaVu path is returned.
// TextCache::FontFor makes the same choice for fonts it holds open, so a change here belongs there
// too.
std::string FontFileFor(const std::string& text, bool bold) {
  const Scripts scripts = ScriptsOf(text);
  if (!scripts.cjk) return FontPath(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
  const bool japanese = scripts.kana || engine::Language() == "ja";
  for (const char* face : {japanese ? "jp" : "sc", japanese ? "sc" : "jp"}) {
    const std::string path = FontPath(std::string("NotoSansCJK") + face + (bold ? "-Bold.otf" : "-Regular.otf"));
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
  }
  return FontPath(bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

namespace {

// Other values centre the label: PlaceText starts from the centred position and moves it only for
// these two, and TextCache::Get does the same with the lines of a wrapped text.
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
// Resolve copies the vertices with memcpy, which the language allows only for trivially copyable
// types.
static_assert(std::is_trivially_copyable_v<DrawVertex> && std::is_trivially_copyable_v<SDL_Vertex>);

// The one colour of a picture whose texels are all alike; only small pictures are looked at,
// since a flat panel is painted small and stretched.
std::optional<SDL_Color> UniformColour(const engine::Image& image) {
  constexpr size_t kMaxTexels = 64;
  const size_t n = static_cast<size_t>(image.width) * image.height;
  // An empty picture has no colour to give, and a buffer shorter than its width and height claim
  // must not be read. The limit of 64 texels admits 8 by 8, or 64 by 1.
  if (n == 0 || n > kMaxTexels || image.rgba.size() < n * 4) return std::nullopt;
  // All four bytes are compared with the first texel's, alpha included, so a picture of one
  // half-clear colour also counts as uniform.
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
        // Drops the clip left by earlier commands, so what follows a clear draws unclipped until
        // the next Clip command.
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
        // An opaque fill gives the same result without blending, and skipping the blend spares
        // reading the target back.
        SDL_SetRenderDrawBlendMode(r, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(r, &c.dst);
        break;
      case BatchCmd::Kind::Copy:
        // Blend mode, tint and alpha are stored in the texture itself and stay there, and one
        // texture may serve many commands, so they are set anew for each copy. This comes before
        // DrawCropped, which reads them back from the texture.
        SDL_SetTextureBlendMode(c.texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        if (software && software->DrawCropped(r, c)) break;
        // A source width of 0 stands for the whole texture, here and in DrawCropped, so null is
        // passed in place of the empty rectangle.
        if (c.angle == 0 && c.flip == SDL_FLIP_NONE)  // the software renderer's fast path
          SDL_RenderCopyF(r, c.texture, c.src.w > 0 ? &c.src : nullptr, &c.dst);
        else
          SDL_RenderCopyExF(r, c.texture, c.src.w > 0 ? &c.src : nullptr, &c.dst, c.angle, &c.center, c.flip);
        break;
      case BatchCmd::Kind::Geometry:
        if (c.texture) {
          SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
          // The vertices carry their own colours. An earlier copy may have left a tint or an alpha
          // on this texture, and either would multiply into them, so both are put back to neutral.
          SDL_SetTextureColorMod(c.texture, 255, 255, 255);
          SDL_SetTextureAlphaMod(c.texture, 255);
        }
        // The whole vertex array goes in each time, because the indices count from its start;
        // firstIndex and indexCount alone pick this command's triangles.
        SDL_RenderGeometry(r, c.texture, list.vertices.data(), static_cast<int>(list.vertices.size()),
                           list.indices.data() + c.firstIndex, c.indexCount);
        break;
    }
  }
  // The last Clip of the list would otherwise still hold for whatever is drawn next on this
  // renderer.
  SDL_RenderSetClipRect(r, nullptr);
}

// ---------------------------------------------------------------------------------------
// Sprite textures

TextureCache::~TextureCache() {
  // SDL textures belong to their renderer, so the cache has to be destroyed while the renderer
  // still exists.
  for (auto& [id, e] : entries_) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.crop) SDL_DestroyTexture(e.crop);
  }
}

// Counts how often a picture can be halved and still have at least as many texels as pixels on
// both sides. A 256 by 256 picture shown 60 pixels square passes at 128 and at 64 but not at 32,
// giving 2 if kMaxHalvings allows it. Sizes under one pixel count as one.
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

// Works on a copy of the picture's pixels and leaves the picture alone. Returns false for an empty
// picture or a buffer too short for its size; a longer buffer is cut to exactly width times height
// texels.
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

// Readies px in place for upload: notes whether it is opaque, bleeds colour into clear texels,
// halves it and picks the texture format. w and h come back as the shrunken size. With bled set,
// the first two steps were done earlier, so *opaque is read as the caller's answer and not worked
// out again.
void TextureCache::PrepareOwn(SDL_Renderer* renderer, int halvings, bool* opaque, Uint32 windowFormat,
                              std::vector<uint8_t>& px, int& w, int& h, Uint32& format, bool bled) {
  if (opaque && !bled) {
    *opaque = true;
    for (size_t i = 3; i < px.size() && *opaque; i += 4) *opaque = px[i] == 255;
  }
  // Comes before the halving, which mixes neighbouring texels: the colours under clear ones then
  // have to be fit to mix with those at the edge.
  if (!bled) BleedIntoClear(px, w, h);
  for (int i = 0; i < halvings && w > 1 && h > 1; ++i) px = Shrink(px, w, h);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    // Whatever was asked for, the picture is halved further until the renderer can hold it. With a
    // limit of 4096, a 10000 wide picture goes to 5000 and then 2500. A limit of 0 means the
    // renderer reports none.
    while ((info.max_texture_width > 0 && w > info.max_texture_width) ||
           (info.max_texture_height > 0 && h > info.max_texture_height))
      px = Shrink(px, w, h);
  }
  // A picture with see-through texels keeps its alpha in the same channel order as the
  // window (ARGB over an XRGB window), which SDL blends without converting.
  format = windowFormat;
  // An opaque picture takes the window's format as it is. A null opaque pointer counts as
  // see-through, so a format without alpha is not used unless the picture is known to need none. A
  // format of 0 ends as RGBA32 below.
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
  // Both sides use a pitch of w * 4 and out is given px's size, so this holds only for target
  // formats of four bytes a pixel, the one kind the constructor stores in windowFormat_.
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

// The same as the upload above, but it takes over the picture's buffer and works in that, sparing
// a copy of the pixels. The caller's image is left without usable pixels.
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

// Tries the wanted format first and falls back to RGBA32 when the conversion or the texture fails.
// kept, if given, receives the bytes in the format the texture really got; in the fallback they
// are moved out of px, which the caller must not read afterwards.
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
  // Get changes this to nearest for opaque pictures on the software renderer, and DrawCropped
  // accepts only textures set so.
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return tex;
}

// Draws a stretched picture that reaches past the output's edges by cutting out the part that
// shows, at its final size, and copying that one to one. The cut is kept in the entry, so a still
// backdrop is stretched once and not every frame. True means the copy is dealt with, even if none
// of it shows; false leaves the drawing to Submit.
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
  // Only a picture both stretched and reaching past an edge gains from a cut. The upper limit
  // keeps the 16.16 steps below within range.
  if (!scaled || !pastEdges || dst.w <= 0 || dst.h <= 0 || dst.w > 0xFFFF || dst.h > 0xFFFF) return false;

  Entry* entry = nullptr;
  for (auto& [id, e] : entries_)
    if (e.texture == c.texture) entry = &e;
  // Label textures and the default particle are not sprites and have no entry here, so they go
  // back to SDL.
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
    // The cut is made in the texture's own format and filled with raw 32-bit values, so the texels
    // must be in that format too. A picture prepared again whose format or size differs from the
    // texture's is refused.
    if (format == SDL_PIXELFORMAT_RGBA32)
      e.texels = std::move(px);
    else if (format != preferred || !Convert(px, w, h, format, e.texels))
      return false;
  }

  // Narrowed in turn to the output and viewport, the clip and the destination. Only these pixels
  // are computed, so the cut is never larger than the output.
  SDL_Rect shown{0, 0, std::min(outW, viewport.w), std::min(outH, viewport.h)};
  if (SDL_RenderIsClipEnabled(r)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(r, &clip);
    if (!SDL_IntersectRect(&clip, &shown, &shown)) return true;
  }
  if (!SDL_IntersectRect(&dst, &shown, &shown)) return true;  // SDL would show none of it
  // Each entry holds one cut, valid for exactly this source, destination and visible part.
  // Anything that moves or resizes the picture, or changes the clip over it, makes a new one.
  const bool same = e.crop && SDL_RectEquals(&e.cropSrc, &src) && SDL_RectEquals(&e.cropDst, &dst) &&
                    SDL_RectEquals(&e.cropShown, &shown);
  if (!same) {
    if (e.crop) SDL_DestroyTexture(e.crop);
    e.crop = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, shown.w, shown.h);
    if (!e.crop) return false;
    // The texel SDL's nearest stretch of src over the whole of dst puts at each shown pixel
    // (16.16 fixed point, each step's sample at its middle).
    const uint32_t incX = static_cast<uint32_t>((src.w << 16) / dst.w);
    // For a source 100 texels wide over 400 pixels the step is 6553600 / 400 = 16384, a quarter
    // texel. With dst.x at -50, the pixel at x = 0 is the 50th: 8192 + 50 * 16384 = 827392, and
    // shifted down by 16 that is texel 12.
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
  // Submit set these on the full texture just before the call. The cut is a texture of its own and
  // has to take them over, or it would show without the command's tint and alpha.
  SDL_GetTextureBlendMode(c.texture, &blend);
  SDL_GetTextureColorMod(c.texture, &red, &green, &blue);
  SDL_GetTextureAlphaMod(c.texture, &alpha);
  SDL_SetTextureBlendMode(e.crop, blend);
  SDL_SetTextureColorMod(e.crop, red, green, blue);
  SDL_SetTextureAlphaMod(e.crop, alpha);
  SDL_RenderCopy(r, e.crop, nullptr, &shown);
  return true;
}

// Frees both textures, takes the entry's bytes off the total and blanks the entry. Callers then
// erase it from the map, as the blank entry no longer stands for its sprite.
void TextureCache::Drop(Entry& e) {
  if (e.texture) SDL_DestroyTexture(e.texture);
  if (e.crop) SDL_DestroyTexture(e.crop);
  bytes_ -= e.bytes;
  e = Entry{};
}

// Returns the sprite's texture, uploading it on first use, when its image has changed or when a
// finer one is needed. Null means no image or a failed upload. The cache owns the texture, and a
// later call that needs it finer destroys it and makes another.
SDL_Texture* TextureCache::Get(const Sprite& sprite, float pixelsWide, float pixelsHigh, bool* opaque) {
  if (!sprite.image) return nullptr;
  const int want = Halvings(sprite.image->width, sprite.image->height, pixelsWide, pixelsHigh);
  auto it = entries_.find(sprite.id);
  if (it != entries_.end()) {
    Entry& e = it->second;
    // The address alone does not prove the image is the same, since a new one may be allocated
    // where a freed one stood. The weak pointer tells: once expired, the old image is gone.
    bool same = e.image == sprite.image.get() && !e.alive.expired();
    // Fewer halvings mean more detail. An entry halved once still serves a request for two, but a
    // request for none replaces it. Texture size thus only goes up while the image lives, which
    // stops a sprite that shrinks and grows from being uploaded over and over.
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
    // The kept texels have had some of the halvings already, so only the remainder is done here.
    // e.opaque is set beforehand because an upload marked as bled does not work it out.
    e.texture = Upload(renderer_, *kept.image, want - kept.halvings, &e.opaque, windowFormat_, true, texels);
  } else if (std::optional<engine::Image> own = sprite.TakeUnpacked()) {
    // Made for this upload alone: bled and halved in its own buffer, not a copy of it.
    e.uniform = UniformColour(*own);
    // The move hands the pixel buffer over, so the uniform colour has to be read before this call.
    e.texture = Upload(renderer_, std::move(*own), want, &e.opaque, windowFormat_, texels);
  } else {
    const std::shared_ptr<const engine::Image> pixels = sprite.Pixels();
    e.texture = Upload(renderer_, *pixels, want, &e.opaque, windowFormat_, false, texels);
    e.uniform = UniformColour(*pixels);
  }
  // Only what DrawCropped may draw keeps them: an opaque picture in software.
  if (!e.opaque) e.texels = {};
  if (opaque) *opaque = e.opaque;
  // Nearest sampling is also what makes the texture eligible for DrawCropped.
  if (e.texture && e.opaque && software_) SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeNearest);
  if (e.texture) {
    int tw = 0, th = 0;
    SDL_QueryTexture(e.texture, nullptr, nullptr, &tw, &th);
    // Read back from the texture, since halving and the renderer's limit may have made it smaller
    // than the image.
    e.bytes = static_cast<size_t>(tw) * th * 4;
    bytes_ += e.bytes;
    // The texture has its own copy: ours would only wait for a finer upload, which paints
    // them again.
    e.painter = sprite.painter;
    // Done only after a successful upload. DrawCropped can meet an image without pixels because of
    // this, and then has them painted again.
    sprite.ForgetPixels();
  } else {
    Debug::LogError("cannot upload the sprite " + sprite.name + ": " + SDL_GetError());
  }
  entries_[sprite.id] = e;  // a failed upload is remembered, so it is reported once
  return e.texture;
}

// Knows only what Get has recorded, so Get must have run for this sprite first; Resolve sees to it
// by calling Picture before FlatFill. An entry made for another image gives no colour.
std::optional<SDL_Color> TextureCache::Uniform(const Sprite& sprite) const {
  auto it = entries_.find(sprite.id);
  if (it == entries_.end() || it->second.image != sprite.image.get()) return std::nullopt;
  return it->second.uniform;
}

// Frees the textures of images nobody holds any more. The entries keep only weak pointers, so the
// cache itself never keeps an image alive.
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
  for (auto& face : cjk_)
    for (TTF_Font* f : face.fonts)
      if (f) TTF_CloseFont(f);
}

// Gives the size at the exact pixel size rounded to a whole number, without the steps Get rounds
// to. The width is that of the widest line, and the height counts line skips. Empty text or
// missing fonts give a default Extent.
TextCache::Extent TextCache::Measure(const std::string& text, float pixelSize, bool bold) {
  if (text.empty() || !Open()) return {};
  TTF_Font* font = FontFor(text, bold);
  const int px = std::max(1, static_cast<int>(std::lround(pixelSize)));
  // The font objects are shared and keep the last size set, so Measure and Get each set their own
  // before using one.
  TTF_SetFontSize(font, px);
  Extent e;
  int lines = 0;
  // The <= lets a trailing line break count as one more, empty line: "a\n" runs for from = 0 and
  // from = 2 and gives 2 lines.
  for (size_t from = 0; from <= text.size(); ++lines) {
    const size_t end = std::min(text.find('\n', from), text.size());
    int w = 0, h = 0;
    if (end > from) TTF_SizeUTF8(font, text.substr(from, end - from).c_str(), &w, &h);
    e.width = std::max(e.width, static_cast<float>(w));
    from = end + 1;
  }
  e.height = static_cast<float>(lines * TTF_FontLineSkip(font));
  return e;
}

// Fills lines greedily: units are added until the next would pass maxWidth, then a new line
// begins. Line breaks in the text are kept. A unit wider than maxWidth is not split but gets a
// line to itself, so the result can still be too wide and PlaceText measures it again.
std::string TextCache::Wrap(const std::string& text, float pixelSize, bool bold, float maxWidth) {
  // The places a line may break: after a space, or on either side of a Japanese or Chinese
  // character (but not before their closing punctuation).
  std::string out, line;
  auto width = [&](const std::string& s) { return Measure(s, pixelSize, bold).width; };
  auto trimmed = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  size_t i = 0;
  // Takes the next piece that must stay together and moves i past it: one CJK character with its
  // closing punctuation, or a word with the spaces after it. It is not called at a line break,
  // where i would not advance.
  auto nextUnit = [&]() {
    const size_t start = i;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int len = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
    if (len == 3 && ScriptsOf(text.substr(i, 3)).cjk) {
      i += 3;
      // Closing punctuation stays with the character before it.
      while (i + 3 <= text.size() && (text.compare(i, 3, "\xE3\x80\x82") == 0 || text.compare(i, 3, "\xE3\x80\x81") == 0 ||
                                      text.compare(i, 3, "\xEF\xBC\x81") == 0 || text.compare(i, 3, "\xEF\xBC\x9F") == 0 ||
                                      text.compare(i, 3, "\xEF\xBC\x9A") == 0 || text.compare(i, 3, "\xEF\xBC\x89") == 0))
        i += 3;
      return text.substr(start, i - start);
    }
    while (i < text.size() && text[i] != ' ' && text[i] != '\n') {
      const unsigned char d = static_cast<unsigned char>(text[i]);
      // A CJK character ends a word even with no space between them, so mixed text can break
      // there.
      if (d >= 0xe0 && d < 0xf0 && ScriptsOf(text.substr(i, 3)).cjk) break;
      i += d >= 0xf0 ? 4 : d >= 0xe0 ? 3 : d >= 0xc0 ? 2 : 1;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    return text.substr(start, i - start);
  };
  while (i < text.size()) {
    if (text[i] == '\n') {
      out += trimmed(line) + "\n";
      line.clear();
      ++i;
      continue;
    }
    const std::string unit = nextUnit();
    // Measured without trailing spaces, so a space hanging at the end of a line does not push its
    // word to the next one.
    if (!line.empty() && width(trimmed(line + unit)) > maxWidth) {
      out += trimmed(line) + "\n";
      line.clear();
    }
    line += unit;
  }
  return out + trimmed(line);
}

// Tells whether the font chosen for the whole text has a glyph for each of its characters. Control
// characters below 0x20, such as line breaks, are passed over as they need none. False as well
// when the fonts cannot be opened.
bool TextCache::Draws(const std::string& text, bool bold) {
  if (!Open()) return false;
  TTF_Font* font = FontFor(text, bold);
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int len = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
    // Keeps the payload bits of the lead byte: 0x7f >> 3 is 0x0f for a three-byte character. The
    // loop then adds six bits for each following byte and stops at the end of the text.
    uint32_t cp = len == 1 ? c : c & (0x7f >> len);
    for (int k = 1; k < len && i + k < text.size(); ++k) cp = cp << 6 | (text[i + k] & 0x3f);
    i += len;
    if (cp >= 0x20 && !TTF_GlyphIsProvided32(font, cp)) return false;
  }
  return true;
}

// One font serves the whole text, so a single CJK character moves all of it to a CJK face. The
// cache owns the font returned. Open must have succeeded first, as the last resort is the DejaVu
// pair it loads.
TTF_Font* TextCache::FontFor(const std::string& text, bool bold) {
  const Scripts scripts = ScriptsOf(text);
  if (!scripts.cjk) return bold ? bold_ : regular_;
  // Kana, or Han characters in a Japanese game, take the Japanese face; other Han the
  // Chinese one; either stands in for the other when only one is there.
  const bool japanese = scripts.kana || engine::Language() == "ja";
  for (int pick : {japanese ? 0 : 1, japanese ? 1 : 0}) {
    CjkFace& face = cjk_[pick];
    if (!face.tried) {
      // Set before the files are looked for, so a face that is not installed is searched for once
      // and not at every label.
      face.tried = true;
      const char* name = pick == 0 ? "jp" : "sc";
      for (int w = 0; w < 2; ++w) {
        const std::string path = FontPath(std::string("NotoSansCJK") + name + (w ? "-Bold.otf" : "-Regular.otf"));
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        face.fonts[w] = TTF_OpenFont(path.c_str(), 48);
        if (face.fonts[w]) TTF_SetFontHinting(face.fonts[w], TTF_HINTING_LIGHT);
      }
    }
    // The right weight first, then the other weight of the same face, and only after that the
    // other face.
    if (TTF_Font* f = face.fonts[bold ? 1 : 0] ? face.fonts[bold ? 1 : 0] : face.fonts[bold ? 0 : 1]) return f;
  }
  return bold ? bold_ : regular_;
}

// Opens the DejaVu pair at the first need. A failure is final for this cache: failed_ makes later
// calls return at once, so the error is logged once and text is simply not drawn. A font that did
// open stays in its member for the destructor to close.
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

// Goes through Get, so the textures land in entries_ like any label's and EndFrame may drop them
// again once they lie idle.
void TextCache::WarmUp() {
  if (!Open()) return;
  // The labels every screen starts with: digits of scores and coins, and the letters.
  static const char* kSamples[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"};
  for (const char* s : kSamples)
    for (bool bold : {false, true}) Get(s, 48, bold, 1);
}

// Returns the rendered text, made on first use, or null if there is nothing to draw. The pointer
// leads into entries_ and is good until EndFrame erases that entry. The texture may be of a
// somewhat different size than asked; pixelSize tells which, and PlaceText scales by it.
const TextCache::Rendered* TextCache::Get(const std::string& text, float pixelSize, bool bold, int alignment) {
  // Written as a negated comparison so that a NaN size is turned away too.
  if (text.empty() || !(pixelSize >= kMinTextPixels) || !Open()) return nullptr;
  // Sizes are rounded to powers of kSizeStep, so a label that grows smoothly uses a few textures
  // and not one per size. Were the step 1.1, a size of 20 would fall at 31.4 steps, round to 31
  // and render at 19 pixels.
  int bucket = static_cast<int>(std::lround(std::log(pixelSize) / std::log(kSizeStep)));
  int px = std::min(kMaxTextPixels, static_cast<int>(std::lround(std::pow(kSizeStep, bucket))));
  bool multiline = text.find('\n') != std::string::npos;
  std::string key = text;
  // Separates the text from the size; without it "A1" at size 2 and "A" at size 12 would share a
  // key.
  key += '\x1f';
  key += std::to_string(px);
  key += bold ? 'b' : 'r';
  // Alignment changes only how several lines lie against each other, so single lines share one
  // texture whatever their alignment.
  if (multiline) key += static_cast<char>('0' + alignment);
  key += engine::Language() == "ja" ? 'j' : 'c';  // Han characters are drawn by the language's face
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame_;
    // A text that failed to render is kept with a null texture, so it is not tried again while its
    // entry lasts.
    return it->second.rendered.texture ? &it->second.rendered : nullptr;
  }
  TTF_Font* font = FontFor(text, bold);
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

// Counts the frame even when nothing is dropped, since lastUsed is measured against it. Up to
// kKeepEntries texts stay however old they are; past that, each one unused for more than
// kIdleFrames frames goes.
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

// Makes the default particle once, a soft round white dot that takes its colour from the command's
// tint. If the upload fails, dot_ stays null and the next call tries again.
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
      // The square root keeps the middle full and drops quickly at the rim. Half way out a is 0.5
      // and alpha 180; the texels nearest the centre get 249 and the corners, past the radius, 0.
      p[3] = static_cast<uint8_t>(std::lround(std::sqrt(a) * 255.0f));
    }
  dot_ = TextureCache::Upload(renderer_, img);
  return dot_;
}

// Remembers the last answer, null included, so a run of commands with the same sprite and size
// skips the cache lookup.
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

// Commands keep their order, which is the drawing order. One whose texture cannot be had is left
// out and the rest go on. Vertices and indices are copied whole, so a Geometry command's
// firstIndex still holds in the Batch.
void Drawer::Resolve(const DrawList& list, Batch& out) {
  out.Clear();
  placed_.clear();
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
        // A flat picture has become a Fill here, and the Copy fields below do not concern it.
        if (FlatFill(c, d)) break;
        d.kind = BatchCmd::Kind::Copy;
        d.center = ToSdl(c.pivot);
        d.angle = c.angle;
        d.flip = Flip(c);
        // Blending is needed unless both the picture and its tint are fully opaque.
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
          // Takes the left part of the texture: 200 texels at a fill of 0.25 give 50. At least one
          // is kept, because a source width of 0 would mean the whole picture. The destination
          // stays as the command gave it.
          d.src = {0, 0, std::max(1, static_cast<int>(std::lround(tw * c.fill))), th};
        }
        d.center = ToSdl(c.pivot);
        d.angle = c.angle;
        d.flip = Flip(c);
        break;
      case Kind::Particle:
        d.texture = Picture(c);
        // A particle without a sprite, or whose sprite failed to upload, is drawn as the default
        // dot.
        if (!d.texture && !(d.texture = Dot())) continue;
        d.kind = BatchCmd::Kind::Copy;
        d.center = ToSdl(c.pivot);
        d.angle = rotateParticles_ ? c.angle : 0.0;
        break;
      case Kind::Geometry:
        // Geometry without a sprite is drawn in its vertex colours alone; geometry whose sprite
        // has no texture is skipped.
        if (c.sprite && !(d.texture = Picture(c))) continue;
        d.kind = BatchCmd::Kind::Geometry;
        d.firstIndex = c.firstIndex;
        d.indexCount = c.indexCount;
        break;
      // PlaceText adds its own commands, one or two for a label, so the one built here is not
      // pushed.
      case Kind::Text: PlaceText(c, out); continue;
      case Kind::Preload:
        // Draws nothing; it only gets the texture uploaded before it is needed.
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
    // A turned picture may leave corners bare, and one with a source rectangle is a partly filled
    // image, so neither counts as a cover.
    bool opaqueCover = (first.kind == BatchCmd::Kind::Copy && !first.blend && first.angle == 0 && first.src.w == 0) ||
                       (first.kind == BatchCmd::Kind::Fill && first.color.a == 255);
    // Both the clip and the picture have to reach every edge. On a 1280 by 720 output a clip
    // starting at y = 40 leaves a bar that only the clear paints, so the clear stays.
    if (w > 0 && h > 0 && opaqueCover && covers(out.cmds[1].dst) && covers(first.dst)) out.cmds.erase(out.cmds.begin());
  }
}

// A picture of one colour, unturned, becomes a filled rectangle in that colour times the tint.
bool Drawer::FlatFill(const DrawCommand& c, BatchCmd& d) {
  // A filled rectangle cannot be turned, and a partly filled image does not show its whole
  // picture, so both stay copies.
  if (c.angle != 0 || !c.sprite || (c.kind == DrawCommand::Kind::Image && c.fill < 1.0f)) return false;
  const std::optional<SDL_Color> u = textures_.Uniform(*c.sprite);
  if (!u) return false;
  // Multiplies two channels as fractions of 255, rounded to nearest: 200 and 128 give (25600 +
  // 127) / 255 = 100, and 255 leaves the other value unchanged.
  auto mul = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
  d.kind = BatchCmd::Kind::Fill;
  d.texture = nullptr;
  d.color = {mul(u->r, d.color.r), mul(u->g, d.color.g), mul(u->b, d.color.b), mul(u->a, d.color.a)};
  return true;
}

// A longer text than its label was made for (a translation, mostly) first breaks into lines
// where its rectangle is tall enough for more than one, and only then shrinks: a label wraps
// at a size down to this share of its own before shrinking on one line would be larger.
constexpr float kWrapShrinkStep = 0.92f;
// The first try is at full size, so the last of the eight is at 0.92 to the 7th power, about 56
// percent.
constexpr int kWrapTries = 8;

// Chooses the lines and size for a label, has them rendered, scales the result into the rectangle
// and pushes the shadow and the text. It also records in placed_ where the label ended up. A
// rectangle side of 0 sets no limit in that direction.
void Drawer::PlaceText(const DrawCommand& c, Batch& out) {
  const PixelRect area = c.rect;
  const std::string* text = c.text;
  float px = c.textPixels;
  std::string wrapped;
  // Measuring is dear and a label's fit changes only with its text, size or rectangle: each
  // is worked out once.
  std::string key = *text;
  key += '\x1f';
  // The size goes in as quarter pixels and the rectangle as whole ones, so tiny changes share a
  // fit. The language is part of the key because it can change the face and with it the widths.
  key += std::to_string(std::lround(px * 4)) + (c.bold ? "b" : "r") + std::to_string(std::lround(area.w)) + "x" +
         std::to_string(std::lround(area.h)) + engine::Language();
  if (auto it = fits_.find(key); it != fits_.end()) {
    // An empty string in the cache means the text was left on its own lines, so text and px stay
    // as the command gave them.
    if (!it->second.first.empty()) wrapped = it->second.first, text = &wrapped, px = it->second.second;
  } else if (area.w > 0 && area.h > 0) {
    const TextCache::Extent one = texts_.Measure(*text, px, c.bold);
    if (one.width > area.w) {
      // Shrunk on its lines as they are, it would take this share of its size.
      float best = std::min(area.w / one.width, one.height > area.h ? area.h / one.height : 1.0f);
      float size = px;
      for (int k = 0; k < kWrapTries; ++k, size *= kWrapShrinkStep) {
        // From here on, wrapping would give letters no larger than plain shrinking does, so the
        // text keeps its own lines and is scaled further down.
        if (size / px <= best) break;
        std::string lines = texts_.Wrap(*text, size, c.bold, area.w);
        const TextCache::Extent e = texts_.Measure(lines, size, c.bold);
        if (e.width <= area.w && e.height <= area.h) {
          wrapped = std::move(lines);
          px = size;
          break;
        }
      }
      if (!wrapped.empty()) text = &wrapped;
    }
    // When full, the whole cache is emptied: labels still in use are measured again at their next
    // draw, and no record of their age is needed.
    if (fits_.size() >= kKeepFits) fits_.clear();
    fits_[key] = {wrapped, px};
  }
  const TextCache::Rendered* r = texts_.Get(*text, px, c.bold, c.align);
  if (!r) return;
  // From the size rendered to the size wanted: a label meant for 20 and rendered at 19 is
  // stretched by 20 / 19.
  float k = px / r->pixelSize;
  float w = r->width * k, h = r->height * k;
  // A label never spills out of its rectangle: too wide (or, with several lines, too tall)
  // and it shrinks to fit.
  if (area.w > 0 && w > area.w) {
    // Both sides shrink by the same factor, so the letters keep their shape.
    h *= area.w / w;
    w = area.w;
  }
  // Too tall too (several lines, or a font whose lines stand higher, as the Japanese and
  // Chinese one's do) and it shrinks to the height.
  if (area.h > 0 && h > area.h) {
    w *= area.h / h;
    h = area.h;
  }
  // With a width of 0 the area is a point, and the label is centred on it whatever its alignment;
  // the height works the same way.
  float x = area.x + (area.w - w) * 0.5f;
  if (area.w > 0 && c.align == kAlignLeft) x = area.x;
  if (area.w > 0 && c.align == kAlignRight) x = area.x + area.w - w;
  float y = area.y + (area.h - h) * 0.5f;
  BatchCmd d;
  d.kind = BatchCmd::Kind::Copy;
  d.texture = r->texture;
  // Pushed before the text, so the label lies over its own shadow.
  if (c.shadowOffset > 0) {
    float off = c.shadowOffset;
    d.dst = {x + off, y + off, w, h};
    d.color = ToSdl(c.shadowColor);
    out.cmds.push_back(d);
  }
  d.dst = {x, y, w, h};
  d.color = ToSdl(c.color);
  out.cmds.push_back(d);
  // The fourth value is the size finally drawn as a share of the size asked for. A text 95 wide
  // rendered at 19 and drawn 100 wide for a size of 20 gives 1.0; squeezed to 50 wide it gives
  // 0.5. The last value is the number of lines.
  placed_.push_back({c.source, area, {x, y, w, h}, k * (w / (r->width * k)) * r->pixelSize / c.textPixels,
                     1 + static_cast<int>(std::count(text->begin(), text->end(), '\n'))});
}

void Drawer::EndFrame() {
  texts_.EndFrame();
  // Sprites are swept only every kSweepFrames frames, since a sweep visits every entry.
  if (++frames_ % kSweepFrames == 0) textures_.Sweep();
}

}  // namespace engine::sdl

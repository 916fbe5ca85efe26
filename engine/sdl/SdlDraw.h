#pragma once
// The SDL side of drawing: the caches that turn pictures and texts into textures, and the
// submission of a frame. What a frame shows, and in which order, is decided without SDL
// (engine/render/DrawList.h); the Drawer resolves that list into a batch of SDL calls,
// which Submit plays. The benchmarks replay a captured batch to price the rest.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"

namespace engine::sdl {

// Where the text's font file is (DejaVu Sans "DejaVuSans.ttf" or "DejaVuSans-Bold.ttf").
std::string FontPath(const std::string& file);
// Whether a UTF-8 text has characters of the Japanese or Chinese scripts (and which: kana
// are Japanese alone), which DejaVu Sans does not draw.
struct Scripts {
  bool cjk = false, kana = false;
};
Scripts ScriptsOf(const std::string& text);
// The font file that draws all of `text`: DejaVu Sans, or for Japanese and Chinese characters
// Noto Sans CJK (kana, or Han in a Japanese game, its Japanese face; other Han its Chinese one).
std::string FontFileFor(const std::string& text, bool bold);

// One SDL call of a frame, its textures resolved.
struct BatchCmd {
  enum class Kind : uint8_t { Clear, Clip, Fill, Copy, Geometry } kind = Kind::Copy;
  SDL_Texture* texture = nullptr;  // weak: owned by a cache
  SDL_Rect src{};                  // Copy: texels; w == 0 means the whole texture
  SDL_FRect dst{};                 // Copy, Fill: pixels; Clip: the clip rectangle
  double angle = 0;                // Copy: degrees clockwise about center
  SDL_FPoint center{};             // Copy: pixels from dst's top-left
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color color{255, 255, 255, 255};
  bool blend = true;                   // Copy: false for an opaque picture drawn at full alpha
  int firstIndex = 0, indexCount = 0;  // Geometry: a range of Batch::indices
};

struct Batch {
  std::vector<BatchCmd> cmds;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  void Clear() {
    cmds.clear();
    vertices.clear();
    indices.clear();
  }
};

class TextureCache;

// Plays a batch on a renderer. Nothing else: this is also the benchmarks' bare loop. With
// the software renderer's cache, a picture stretched past the window's edges is drawn by
// the cache (TextureCache::DrawCropped).
void Submit(SDL_Renderer* renderer, const Batch& batch, TextureCache* software = nullptr);

// Sprite textures by Sprite::id, uploaded on first use with linear filtering. Transparent
// texels take the colour of their opaque neighbours first, so filtering never pulls a dark
// fringe into a scaled edge. A texture keeps only the resolution the screen asks of it: the
// art is painted for large screens, so on a small window a picture is halved (box filter)
// while it still has a texel for every pixel it covers, and uploaded again, finer, if it is
// later drawn larger. Most drivers keep a copy of every texture; this keeps those small.
class TextureCache {
 public:
  static constexpr int kMaxHalvings = 4;

  // software: SDL's software renderer, where opaque pictures (backdrops) are scaled by the
  // nearest texel, many times faster and alike to the eye on the soft gradients they hold.
  // There pictures are also kept in the window's own pixel order, so drawing one converts no
  // pixel every frame.
  TextureCache(SDL_Renderer* renderer, bool software);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A texture with at least the given texels across and up (the pixels the sprite covers),
  // as far as the picture has them. Null when the sprite has no image or the upload failed
  // (logged once per sprite).
  SDL_Texture* Get(const Sprite& sprite, float pixelsWide, float pixelsHigh, bool* opaque = nullptr);
  // The picture's one colour when every texel is the same (a flat panel): such a picture is
  // drawn as a filled rectangle, far cheaper than stretching a texture over it. Call after Get.
  std::optional<SDL_Color> Uniform(const Sprite& sprite) const;
  // Frees the textures of sprites whose images no longer exist.
  void Sweep();
  size_t size() const { return entries_.size(); }
  size_t bytes() const { return bytes_; }  // texels uploaded and alive, 4 bytes each

  // The software renderer scales a copy that reaches past the window's edges into a scratch
  // picture of the whole destination first (a backdrop stretched ten times over the view
  // costs over a hundred megabytes, every frame). This draws the visible part alone, texel
  // for texel as that scratch picture would have it: false when the copy is not of that
  // kind (or not this cache's), and SDL draws it.
  bool DrawCropped(SDL_Renderer* renderer, const BatchCmd& copy);

  // How often a w x h picture can be halved and still have the texels asked for.
  static int Halvings(int w, int h, float pixelsWide, float pixelsHigh);
  // windowFormat: the software renderer's window format, which the texture is kept in (or,
  // for a picture with see-through texels, its nearest format with alpha); 0: RGBA32.
  // bled: image is texels already bled into clear ones (engine/render/Texels.h), and
  // *opaque says whether the picture they came from was opaque.
  // kept: where given, receives the texture's texels as uploaded (in its format).
  static SDL_Texture* Upload(SDL_Renderer* renderer, const engine::Image& image, int halvings = 0,
                             bool* opaque = nullptr, Uint32 windowFormat = 0, bool bled = false,
                             std::vector<uint8_t>* kept = nullptr);
  // The same of pixels the upload may have: bled and halved in their own buffer.
  static SDL_Texture* Upload(SDL_Renderer* renderer, engine::Image&& image, int halvings, bool* opaque,
                             Uint32 windowFormat, std::vector<uint8_t>* kept = nullptr);

 private:
  struct Entry {
    SDL_Texture* texture = nullptr;
    const engine::Image* image = nullptr;  // to notice a sprite whose picture was swapped
    std::weak_ptr<const engine::Image> alive;
    std::weak_ptr<engine::Sprite::Painter> painter;  // the sprite's, whose pixels went with the upload
    int halvings = 0;
    size_t bytes = 0;
    bool opaque = false;
    std::optional<SDL_Color> uniform;
    // DrawCropped's: the texture's own texels, kept from the upload of a picture it may
    // draw (an opaque one, scaled by the nearest texel), so a picture whose pixels went with
    // the upload is never painted again for it; and the visible part last drawn with the
    // rectangles it was cut for.
    std::vector<uint8_t> texels;
    SDL_Texture* crop = nullptr;
    SDL_Rect cropSrc{}, cropDst{}, cropShown{};
  };
  // The texels Upload gives the texture (w x h in format, 4 bytes each); false when it
  // would fall back to RGBA32 or could not convert.
  static bool Prepare(SDL_Renderer* renderer, const engine::Image& image, int halvings, bool* opaque, Uint32 windowFormat,
                      std::vector<uint8_t>& out, int& w, int& h, Uint32& format, bool bled = false);
  // Prepare's work on texels of its own, w x h in RGBA32, changed in place.
  static void PrepareOwn(SDL_Renderer* renderer, int halvings, bool* opaque, Uint32 windowFormat,
                         std::vector<uint8_t>& px, int& w, int& h, Uint32& format, bool bled);
  // A texture of the prepared texels; the texels it was given, in its format, go to `kept`
  // where given (else they are let go).
  static SDL_Texture* Create(SDL_Renderer* renderer, std::vector<uint8_t>& px, int w, int h, Uint32 format,
                             std::vector<uint8_t>* kept = nullptr);
  void Drop(Entry& e);
  SDL_Renderer* renderer_;  // weak: the platform owns it
  bool software_;
  Uint32 windowFormat_ = 0;  // software: the window's pixel format
  std::unordered_map<uint64_t, Entry> entries_;
  size_t bytes_ = 0;
};

// Text through SDL2_ttf with DejaVu Sans (regular and bold). Each text is rendered once in
// white at a size bucket and tinted when drawn, so a fading or recoloured label costs no new
// texture; entries not drawn for a while are evicted.
class TextCache {
 public:
  explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Opens the font files (once). False, with one logged error, when they are missing.
  bool Open();
  // Opens the fonts and renders the characters the game shows at its common sizes, so the
  // first label of a scene does not stall the frame.
  void WarmUp();

  struct Rendered {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // texels
    int pixelSize = 0;          // the font size it was rendered at
  };
  // A texture of the text at about pixelSize pixels (multiple lines on '\n'); null for
  // empty text or when the fonts are missing.
  const Rendered* Get(const std::string& text, float pixelSize, bool bold, int alignment);
  // Whether the font chosen for `text` has a glyph for each of its characters (no box).
  bool Draws(const std::string& text, bool bold);
  // The text's size in pixels at pixelSize, each '\n' a new line; (0, 0) without fonts.
  struct Extent {
    float width = 0, height = 0;
  };
  Extent Measure(const std::string& text, float pixelSize, bool bold);
  // The text broken into lines no wider than maxWidth pixels at pixelSize, between words
  // (and between any two Japanese or Chinese characters, which are written without spaces);
  // its own line breaks kept. A word wider than the line stands alone on one.
  std::string Wrap(const std::string& text, float pixelSize, bool bold, float maxWidth);
  void EndFrame();
  size_t size() const { return entries_.size(); }

  // Sizes are rendered at steps of this ratio and scaled to the exact size when drawn, so a
  // label that grows in an animation reuses a handful of textures.
  static constexpr float kSizeStep = 1.04f;
  static constexpr size_t kKeepEntries = 256;     // evict only above this many textures
  static constexpr uint64_t kIdleFrames = 120;    // ... those not drawn for this many frames

 private:
  struct Entry {
    Rendered rendered;
    uint64_t lastUsed = 0;
  };
  SDL_Renderer* renderer_;  // weak
  // The font that draws all of `text`: DejaVu Sans, or for Japanese and Chinese characters
  // Noto Sans CJK (cut down to the catalogues' characters), opened when first needed.
  TTF_Font* FontFor(const std::string& text, bool bold);
  TTF_Font* regular_ = nullptr;
  TTF_Font* bold_ = nullptr;
  struct CjkFace {
    bool tried = false;
    TTF_Font* fonts[2] = {nullptr, nullptr};  // regular, bold
  };
  CjkFace cjk_[2];  // Japanese, Simplified Chinese
  bool opened_ = false, failed_ = false;
  uint64_t frame_ = 0;
  std::unordered_map<std::string, Entry> entries_;
};

// Owns the caches and resolves a frame's draw list into SDL calls: pictures become textures
// at the resolution they are shown at, texts are rendered and placed in their rectangles.
class Drawer {
 public:
  Drawer(SDL_Renderer* renderer, bool software);
  ~Drawer();
  Drawer(const Drawer&) = delete;
  Drawer& operator=(const Drawer&) = delete;

  // Replaces out with the calls that show list. Commands whose texture cannot be had (no
  // picture, a failed upload, missing fonts) are left out.
  void Resolve(const DrawList& list, Batch& out);
  // Evicts idle text and dead sprite textures; once per presented frame.
  void EndFrame();

  // Where the last Resolve put each label: the rectangle it was given, what it covers and
  // at what share of its font size (below 1 when it was shrunk to fit), for the tests that
  // check every text fits its place.
  struct PlacedText {
    const Component* source = nullptr;  // weak: the label's Text
    PixelRect area, drawn;
    float scale = 1;
    int lines = 1;
  };
  const std::vector<PlacedText>& placedTexts() const { return placed_; }

  TextureCache& textures() { return textures_; }
  TextCache& texts() { return texts_; }

 private:
  SDL_Texture* Picture(const DrawCommand& c, bool* opaque = nullptr);
  void PlaceText(const DrawCommand& c, Batch& out);
  bool FlatFill(const DrawCommand& c, BatchCmd& d);
  SDL_Texture* Dot();

  SDL_Renderer* renderer_;  // weak
  // Particles turn as they fly, except on the software renderer, which rotates by building
  // a new surface per draw: too dear for a burst of small dots that look the same turned.
  bool rotateParticles_;
  TextureCache textures_;
  TextCache texts_;
  SDL_Texture* dot_ = nullptr;  // the soft particle of systems without a sprite
  // The last picture resolved: a burst's particles ask for the same texture in a row.
  const Sprite* lastSprite_ = nullptr;
  PixelPoint lastTexels_{};
  SDL_Texture* lastTexture_ = nullptr;
  bool lastOpaque_ = false;
  static constexpr uint64_t kSweepFrames = 600;  // how often dead sprites' textures are freed
  uint64_t frames_ = 0;
  std::vector<PlacedText> placed_;
  // How each label of a text, size and rectangle fits: its lines ("" when it needs no
  // breaking) and the size they take.
  std::unordered_map<std::string, std::pair<std::string, float>> fits_;
  static constexpr size_t kKeepFits = 1024;
};

}  // namespace engine::sdl

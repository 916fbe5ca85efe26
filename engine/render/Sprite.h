#pragma once
// A sprite: a picture with its size in world units. Renderers hold sprites by shared
// pointer; the same sprite may be shown by many renderers at once.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/render/Image.h"

namespace engine {

struct Sprite {
  std::string name;
  // The picture. A sprite painted on demand (MakePaintedSprite) holds only its size here,
  // with no pixels, until Pixels() is first asked for: a headless run never pays for
  // pictures it never shows.
  std::shared_ptr<const Image> image;
  float pixelsPerUnit = 100.0f;  // image pixels per world metre (or per canvas unit in UI)
  float pivotX = 0.5f, pivotY = 0.5f;  // 0..1 from the left and from the bottom
  uint64_t id = NextId();  // stable key for backend texture caches

  // Paints the pixels of a sprite made without them, on whichever thread asks first.
  // Those who paint may keep more here (a subclass), such as a way to paint a part alone.
  struct Painter {
    virtual ~Painter() = default;
    std::function<Image()> paint;
    std::mutex mutex;
    std::shared_ptr<const Image> pixels;  // once painted and kept
    // Held in the pixels' stead until they are first asked for, where they were packed
    // anyway (for the prepared cache) and are a small share of their size packed: makes
    // them, far sooner than paint. Let go once used, or with the pixels.
    std::function<Image()> unpack;
    // Kept in the pixels' stead where the window shows the picture smaller than it is
    // painted: what its texture is made from (engine/render/Texels.h), the pixels bled into
    // their clear texels and halved `halvings` times, and whether every pixel was opaque.
    struct Texels {
      std::shared_ptr<const Image> image;
      int halvings = 0;
      bool opaque = false;
    } texels;
  };
  std::shared_ptr<Painter> painter;  // null when `image` came with its pixels

  float width() const { return image ? image->width / pixelsPerUnit : 0.0f; }
  float height() const { return image ? image->height / pixelsPerUnit : 0.0f; }

  // The picture with its pixels, painting and keeping them now if they wait: what a
  // texture upload or a cut reads. Same size as `image`.
  std::shared_ptr<const Image> Pixels() const {
    if (!painter) return image;
    std::lock_guard<std::mutex> lock(painter->mutex);
    if (!painter->pixels) {
      if (std::function<Image()> unpack = std::exchange(painter->unpack, nullptr)) painter->pixels = Checked(unpack());
      else painter->pixels = Checked(painter->paint());
    }
    return painter->pixels;
  }
  // The same pixels for a caller that reads them once and keeps what it learnt (the shape
  // of a burst): a sprite that waits is painted for that caller alone and keeps waiting.
  std::shared_ptr<const Image> PixelsOnce() const {
    if (!painter) return image;
    std::function<Image()> paint;
    {
      std::lock_guard<std::mutex> lock(painter->mutex);
      if (painter->pixels) return painter->pixels;
      paint = painter->unpack ? painter->unpack : painter->paint;
    }
    return Checked(paint());
  }
  // The pixels, when they wait packed, made for a caller that turns them into something
  // else at once (a texture) and may have them: they are held packed no longer. Nullopt for
  // any other sprite, whose Pixels() the caller reads instead.
  std::optional<Image> TakeUnpacked() const {
    if (!painter) return std::nullopt;
    std::function<Image()> unpack;
    {
      std::lock_guard<std::mutex> lock(painter->mutex);
      if (painter->pixels || !painter->unpack) return std::nullopt;
      unpack = std::exchange(painter->unpack, nullptr);
    }
    Image pixels = unpack();
    if (!image || pixels.width != image->width || pixels.height != image->height)
      throw std::logic_error("the sprite " + name + " unpacked to another size than it promised");
    return pixels;
  }
  // Lets the kept pixels of a sprite that can paint them again go: a texture holds them
  // now, and the next Pixels() paints them anew. Nothing for a sprite made with its pixels.
  void ForgetPixels() const {
    if (!painter) return;
    std::shared_ptr<const Image> gone, goneTexels;  // freed outside the lock
    std::function<Image()> goneUnpack;
    std::lock_guard<std::mutex> lock(painter->mutex);
    gone = std::move(painter->pixels);
    goneTexels = std::move(painter->texels.image);
    goneUnpack = std::exchange(painter->unpack, nullptr);
  }
  // The texels kept for a texture halved at least `halvings` times; none (a null image)
  // when there are none that coarse, and the texture is made from Pixels().
  Painter::Texels TexelsFor(int halvings) const {
    if (!painter) return {};
    std::lock_guard<std::mutex> lock(painter->mutex);
    if (!painter->texels.image || painter->texels.halvings > halvings) return {};
    return painter->texels;
  }
  // Whether the pixels are kept, or held packed (always, for a sprite made with them).
  bool painted() const {
    if (!painter) return true;
    std::lock_guard<std::mutex> lock(painter->mutex);
    return painter->pixels != nullptr || painter->unpack != nullptr;
  }

  std::shared_ptr<const Image> Checked(Image pixels) const {
    return Checked(std::make_shared<const Image>(std::move(pixels)));
  }
  std::shared_ptr<const Image> Checked(std::shared_ptr<const Image> pixels) const {
    if (!image || !pixels || pixels->width != image->width || pixels->height != image->height)
      throw std::logic_error("the sprite " + name + " painted to another size than it promised");
    return pixels;
  }

  static uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
  }
};

using SpritePtr = std::shared_ptr<const Sprite>;

// Whether the pictures shown go to textures that keep a copy of their own (a window's
// renderer does; it sets this when it opens). Art painted up front then keeps, besides its
// pixels, the way to paint them again, so the pixels can go once their texture is made.
inline std::atomic<bool>& TexturesKeepPixels() {
  static std::atomic<bool> keep{false};
  return keep;
}
// How often such a window's textures halve art painted for the design resolution
// (engine::HalvingsAtScale): the art may keep its texels that much smaller.
inline std::atomic<int>& TextureHalvings() {
  static std::atomic<int> halvings{0};
  return halvings;
}

inline SpritePtr MakeSprite(std::string name, Image image, float pixelsPerUnit = 100.0f) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->image = std::make_shared<const Image>(std::move(image));
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

// A sprite showing a picture that others may hold too (a cache keeping it to write).
inline SpritePtr MakeSprite(std::string name, std::shared_ptr<const Image> image, float pixelsPerUnit = 100.0f) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->image = std::move(image);
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

// A sprite of width x height pixels whose pixels `painter` makes when first asked for.
inline SpritePtr MakePaintedSprite(std::string name, int width, int height, float pixelsPerUnit,
                                   std::shared_ptr<Sprite::Painter> painter) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  auto size = std::make_shared<Image>();
  size->width = width;
  size->height = height;
  s->image = std::move(size);
  s->pixelsPerUnit = pixelsPerUnit;
  s->painter = std::move(painter);
  return s;
}
inline SpritePtr MakePaintedSprite(std::string name, int width, int height, float pixelsPerUnit,
                                   std::function<Image()> paint) {
  auto painter = std::make_shared<Sprite::Painter>();
  painter->paint = std::move(paint);
  return MakePaintedSprite(std::move(name), width, height, pixelsPerUnit, std::move(painter));
}

}  // namespace engine

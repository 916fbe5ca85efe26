#pragma once
// A sprite: a picture with its size in world units. Renderers hold sprites by shared
// pointer; the same sprite may be shown by many renderers at once.
#include <atomic>
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {

struct Sprite {
  std::string name;
  std::shared_ptr<const Image> image;
  float pixelsPerUnit = 100.0f;  // image pixels per world metre (or per canvas unit in UI)
  float pivotX = 0.5f, pivotY = 0.5f;  // 0..1 from the left and from the bottom
  uint64_t id = NextId();  // stable key for backend texture caches

  float width() const { return image ? image->width / pixelsPerUnit : 0.0f; }
  float height() const { return image ? image->height / pixelsPerUnit : 0.0f; }

  static uint64_t NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
  }
};

using SpritePtr = std::shared_ptr<const Sprite>;

inline SpritePtr MakeSprite(std::string name, Image image, float pixelsPerUnit = 100.0f) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->image = std::make_shared<const Image>(std::move(image));
  s->pixelsPerUnit = pixelsPerUnit;
  return s;
}

}  // namespace engine

// A picture stretched past the software window's edges is drawn from its visible part alone,
// and the pixels are those SDL's own stretch through a whole-destination scratch gives.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/sdl/SdlDraw.h"
#include "sdl/SoftwareTarget.h"

namespace {

using engine::sdl::Batch;
using engine::sdl::BatchCmd;
using engine::sdl::TextureCache;

// What one copy gives on a fresh 540x960 software target, drawn by SDL alone or through
// the cache.
std::vector<uint8_t> Draw(const engine::SpritePtr& sprite, const BatchCmd& shape, bool cropped) {
  return sdl_test::DrawOnSoftwareTarget(
      [&](TextureCache& cache, Batch& batch) {
        bool opaque = false;
        BatchCmd c = shape;
        c.texture = cache.Get(*sprite, c.dst.w, c.dst.h, &opaque);
        EXPECT_NE(c.texture, nullptr);
        c.blend = !opaque;
        if (shape.kind == BatchCmd::Kind::Clip) {  // the shape's clip first, then the copy
          batch.cmds.push_back(shape);
          c.kind = BatchCmd::Kind::Copy;
          c.dst = {-1305.4f, -4560.7f, 3150.6f, 10080.2f};
        }
        batch.cmds.push_back(c);
      },
      cropped);
}

TEST(StretchedCopyTest, PastTheEdgesItShowsWhatSdlsOwnStretchShows) {
  // A picture with a different texel everywhere, so any texel picked wrong shows.
  engine::Image opaque(512, 512), seeThrough(97, 61);
  for (engine::Image* image : {&opaque, &seeThrough})
    for (size_t i = 0; i < image->rgba.size(); ++i)
      image->rgba[i] = static_cast<uint8_t>(i % 4 == 3 ? (image == &opaque ? 255 : i * 7 % 256) : i * 31 % 251);
  const auto backdrop = engine::MakeSprite("test/backdrop", opaque, 512.0f);
  const auto glass = engine::MakeSprite("test/glass", seeThrough, 100.0f);

  struct Case {
    const char* name;
    engine::SpritePtr sprite;
    BatchCmd copy;
  };
  auto copy = [](SDL_FRect dst, SDL_Color color = {255, 255, 255, 255}, SDL_Rect src = {}) {
    BatchCmd c;
    c.dst = dst;
    c.color = color;
    c.src = src;
    return c;
  };
  BatchCmd clipped;
  clipped.kind = BatchCmd::Kind::Clip;
  clipped.dst = {40, 100, 300, 500};
  const Case cases[] = {
      {"a backdrop ten times the view", backdrop, copy({-1305.4f, -4560.7f, 3150.6f, 10080.2f})},
      {"tinted and faded", backdrop, copy({-300, -20, 1200, 1000}, {200, 150, 90, 180})},
      {"past one edge only", backdrop, copy({100, 300, 700, 700})},
      {"a part of the picture", backdrop, copy({-50, -70, 900, 1300}, {255, 255, 255, 255}, {33, 70, 200, 300})},
      {"inside a clip", backdrop, clipped},
      {"see-through, filtered: SDL's", glass, copy({-200, -200, 1000, 1500})},
      {"inside the window: SDL's", backdrop, copy({10, 10, 500, 900})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> sdl = Draw(c.sprite, c.copy, false), cropped = Draw(c.sprite, c.copy, true);
    ASSERT_EQ(sdl.size(), cropped.size());
    EXPECT_EQ(std::memcmp(sdl.data(), cropped.data(), sdl.size()), 0);
  }
}

}  // namespace

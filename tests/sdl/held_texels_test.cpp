// Art painted for a window keeps only what its texture needs: halved texels, or pixels
// until the upload. Whatever it kept, the texture cache draws it texel for texel as it
// draws the same art held whole, also when a finer texture or a crop paints it again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/art/ArtCache.h"
#include "content/art/ArtLibrary.h"
#include "engine/app/Application.h"
#include "engine/app/PreparedCache.h"
#include "engine/render/Sprite.h"
#include "engine/sdl/SdlDraw.h"
#include "sdl/SoftwareTarget.h"

namespace {

namespace art = content::art;
using engine::sdl::Batch;
using engine::sdl::BatchCmd;
using engine::sdl::TextureCache;

// What one copy of the sprite into dst gives on a fresh 540x960 software target.
std::vector<uint8_t> Draw(const engine::Sprite& sprite, SDL_FRect dst, bool* forgotten = nullptr) {
  return sdl_test::DrawOnSoftwareTarget([&](TextureCache& cache, Batch& batch) {
    bool opaque = false;
    BatchCmd c;
    c.dst = dst;
    c.texture = cache.Get(sprite, dst.w, dst.h, &opaque);
    EXPECT_NE(c.texture, nullptr);
    if (forgotten) *forgotten = !sprite.painted() && !sprite.TexelsFor(TextureCache::kMaxHalvings).image;
    c.blend = !opaque;
    batch.cmds.push_back(c);
  });
}

// The sprites of a library painted up front, as for a window that halves design art
// `halvings` times (0: held whole, as before any window), and painted through the entry
// `cacheEntry` of the prepared cache when one is named.
std::vector<engine::SpritePtr> Painted(art::ArtLibrary& library, bool window, int halvings,
                                       const std::string& cacheEntry = "") {
  const bool headless = engine::Application::isHeadless();
  engine::Application::SetHeadless(false);
  engine::TexturesKeepPixels() = window;
  engine::TextureHalvings() = halvings;
  std::optional<art::CachedPaintings> cached;
  if (!cacheEntry.empty()) cached.emplace(cacheEntry, "");
  std::vector<engine::SpritePtr> sprites = {library.Ball(2), library.Wall(4), library.Face(3).face,
                                            library.Face(3).eye, library.Background(art::Backdrop::menu)};
  if (cached) cached->Save();
  engine::TexturesKeepPixels() = false;
  engine::TextureHalvings() = 0;
  engine::Application::SetHeadless(headless);
  return sprites;
}

TEST(HeldTexelsTest, ArtHeldForAWindowDrawsAsTheWholePicture) {
  art::ArtLibrary whole;
  const auto plain = Painted(whole, false, 0);
  // Drawn at a half and a quarter (from the kept texels), at full size and larger (painted
  // again), and as a backdrop fills the view, past its edges. Each copy from a library of
  // its own, since the first upload lets the held texels go.
  struct Copy {
    const char* name;
    float share;  // of the picture's size; 0: past the window's edges
  };
  const Copy copies[] = {{"a half", 0.5f}, {"a quarter", 0.25f}, {"whole", 1.0f}, {"larger", 1.3f}, {"past the edges", 0}};
  // Painted as a window without a cache paints it, as a first start paints it into an
  // empty cache (pixels kept packed until drawn), and as the next start reads it back.
  enum class Start { uncached, first, warm };
  char tmpl[] = "/tmp/huebound-held-texels-XXXXXX";
  const std::string cacheDir = mkdtemp(tmpl);
  for (const Copy& c : copies)
    for (Start start : {Start::uncached, Start::first, Start::warm}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(start == Start::uncached ? "no cache" : start == Start::first ? "first start" : "warm start");
      if (start == Start::first) std::filesystem::remove_all(cacheDir + "/cache");
      if (start != Start::uncached) engine::PreparedCache::Open(cacheDir + "/cache", "build A");
      art::ArtLibrary held;
      const auto window = Painted(held, true, 1, start == Start::uncached ? "" : "art-held");
      engine::PreparedCache::Close();
      ASSERT_EQ(plain.size(), window.size());
      EXPECT_FALSE(window[0]->painted()) << "a ball keeps its full pixels besides its texels";
      EXPECT_TRUE(window[0]->TexelsFor(1).image);
      EXPECT_TRUE(window.back()->painted()) << "a backdrop, drawn stretched, keeps its pixels";
#if !defined(__EMSCRIPTEN__)  // a page keeps no cache, so packs nothing
      if (start == Start::first) {
        EXPECT_FALSE(window.back()->painter->pixels) << "a first start keeps them packed until they are drawn";
      }
#endif
      for (size_t i = 0; i < plain.size(); ++i) {
        const engine::Sprite& p = *plain[i];
        const engine::Sprite& w = *window[i];
        SCOPED_TRACE(w.name);
        ASSERT_EQ(w.image->width, p.image->width);
        const float iw = static_cast<float>(p.image->width), ih = static_cast<float>(p.image->height);
        const SDL_FRect dst = c.share > 0 ? SDL_FRect{7, 9, iw * c.share, ih * c.share}
                                          : SDL_FRect{-301.3f, -420.6f, 1300.2f, 1900.7f};
        bool forgotten = false;
        // A picture drawn as it is held is never painted again for it, cut past the
        // window's edges included (the backdrop, whose pixels go with its upload).
        int repainted = 0;
        const bool held = w.painted() && w.painter;
        if (held) w.painter->paint = [&repainted, paint = w.painter->paint] { return ++repainted, paint(); };
        const std::vector<uint8_t> expected = Draw(p, dst), drawn = Draw(w, dst, &forgotten);
        ASSERT_EQ(expected.size(), drawn.size());
        EXPECT_EQ(std::memcmp(expected.data(), drawn.data(), drawn.size()), 0);
        EXPECT_TRUE(forgotten) << "the texture holds them: our copy stays";
        if (held && c.share <= 1) {
          EXPECT_EQ(repainted, 0);
        }
      }
    }
  std::filesystem::remove_all(cacheDir);
}

}  // namespace

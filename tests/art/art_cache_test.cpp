// The art's preparation steps through the prepared cache, as the loader runs them: a warm
// start reads the very sprites a cold one paints, and an entry that is damaged, of another
// build or of another marks setting is painted again and kept anew, never shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/art/ArtCache.h"
#include "content/art/ArtLibrary.h"
#include "engine/app/PreparedCache.h"
#include "engine/render/Sprite.h"

namespace art = content::art;

namespace {

namespace fs = std::filesystem;
using engine::PreparedCache;

// One start's preparation of two steps (a plain one and a face, whose layers come from one
// painting), each through its cache entry, and the sprites they made.
struct Start {
  std::vector<engine::SpritePtr> sprites;
  int taken = 0, painted = 0;
};
std::vector<engine::SpritePtr> Sprites(art::ArtLibrary& library) {
  std::vector<engine::SpritePtr> sprites;
  for (bool marks : {false, true})
    for (int code = 0; code < art::kCodeCount; ++code) sprites.push_back(library.Ball(code, marks));
  const art::FaceDesign& face = library.Face(3);
  for (const auto& s : {face.face, face.eye, face.overlay})
    if (s) sprites.push_back(s);
  return sprites;
}
Start Prepare(art::ArtLibrary& library, const std::string& settings) {
  Start start;
  for (auto& step : library.PreparationSteps()) {
    if (step.name != "balls" && step.name != "face 3") continue;
    art::CachedPaintings cached("art-" + step.name, settings);
    step.run();
    cached.Save();
    start.taken += cached.taken();
    start.painted += cached.painted();
  }
  start.sprites = Sprites(library);
  return start;
}

// Whether two starts show the same pictures, pixel for pixel.
void ExpectSame(const std::vector<engine::SpritePtr>& a, const std::vector<engine::SpritePtr>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i]->name);
    EXPECT_EQ(a[i]->name, b[i]->name);
    EXPECT_EQ(a[i]->pixelsPerUnit, b[i]->pixelsPerUnit);
    const auto pa = a[i]->Pixels(), pb = b[i]->Pixels();
    EXPECT_EQ(pa->width, pb->width);
    EXPECT_EQ(pa->height, pb->height);
    EXPECT_TRUE(pa->rgba == pb->rgba) << "the pixels differ";
  }
}

class ArtCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/huebound-art-cache-XXXXXX";
    root = mkdtemp(tmpl);
    PreparedCache::Open((root / "cache").string(), "build A");
    // The pictures as painting gives them (on demand here), with no cache in the way.
    reference = Sprites(plain);
  }
  void TearDown() override {
    PreparedCache::Close();
    fs::remove_all(root);
  }
  fs::path root;
  art::ArtLibrary plain;
  std::vector<engine::SpritePtr> reference;
};

TEST_F(ArtCacheTest, AWarmStartReadsTheSpritesAColdOnePaints) {
  art::ArtLibrary cold, warm;
  const Start first = Prepare(cold, "marks");
  EXPECT_EQ(first.taken, 0);
  EXPECT_EQ(first.painted, static_cast<int>(first.sprites.size()));
  const Start second = Prepare(warm, "marks");
  EXPECT_EQ(second.taken, static_cast<int>(second.sprites.size())) << "the warm start paints nothing";
  EXPECT_EQ(second.painted, 0);
  ExpectSame(first.sprites, reference);
  ExpectSame(second.sprites, reference);
}

TEST_F(ArtCacheTest, ADamagedOrStaleEntryIsPaintedAgainNotShown) {
  {
    art::ArtLibrary cold;
    Prepare(cold, "marks");
  }
  // A good entry whose last pixel (white+marks ball's) is changed, checksum and all: shown
  // as it is by the build and setting it is kept for, it proves a start reads the cache.
  auto contents = PreparedCache::Read("art-balls", "marks");
  ASSERT_TRUE(contents);
  contents->back() ^= 0x5a;
  auto planted = std::make_shared<std::vector<uint8_t>>(*contents);
  PreparedCache::Write("art-balls", "marks", {{planted, planted->data(), planted->size()}});
  fs::copy(root / "cache", root / "planted");

  struct Case {
    const char* what;
    std::string build, settings;
    bool damage;  // a byte of the file flipped under its checksum
    bool shown;   // the planted pixel is what the start shows
  };
  for (const Case& c : {Case{"kept for this build and setting", "build A", "marks", false, true},
                        Case{"damaged", "build A", "marks", true, false},
                        Case{"another build's", "build B", "marks", false, false},
                        Case{"another setting's", "build A", "no marks", false, false}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root / "cache");
    fs::copy(root / "planted", root / "cache");
    if (c.damage) {
      const fs::path file = PreparedCache::PathOf("art-balls");
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2));
      f.put('\x7f');
    }
    PreparedCache::Open((root / "cache").string(), c.build);
    art::ArtLibrary library;
    const Start start = Prepare(library, c.settings);
    const engine::SpritePtr& whiteMarked = start.sprites[2 * art::kCodeCount - 1];
    ASSERT_EQ(whiteMarked->name, "ball/white+marks");
    EXPECT_EQ(whiteMarked->Pixels()->rgba.back() != reference[2 * art::kCodeCount - 1]->Pixels()->rgba.back(), c.shown);
    if (c.shown) continue;
    EXPECT_GT(start.painted, 0);
    ExpectSame(start.sprites, reference);
    // Kept anew: the next start of this build and setting reads it all.
    art::ArtLibrary next;
    const Start after = Prepare(next, c.settings);
    EXPECT_EQ(after.painted, 0);
    ExpectSame(after.sprites, reference);
  }
}

// For a window that halves the art, the entry keeps what the textures are made from (the
// texels, bled and halved): a warm start shows them as the entry has them, with no pass of
// its own over the pixels, and they are the texels a cold start made.
TEST_F(ArtCacheTest, AWindowsWarmStartTakesTheTexelsTheEntryKeeps) {
  engine::TexturesKeepPixels() = true;
  engine::TextureHalvings() = 1;
  art::ArtLibrary cold;
  const Start first = Prepare(cold, "marks");
  const engine::SpritePtr& coldBall = first.sprites[2 * art::kCodeCount - 1];
  ASSERT_EQ(coldBall->name, "ball/white+marks");
  const engine::Sprite::Painter::Texels made = coldBall->TexelsFor(1);
  ASSERT_TRUE(made.image);
  EXPECT_EQ(made.image->width, coldBall->image->width / 2);

  auto contents = PreparedCache::Read("art-balls", "marks");
  ASSERT_TRUE(contents);
  contents->back() ^= 0x5a;  // the last texel's alpha, as its packing ends in it
  auto planted = std::make_shared<std::vector<uint8_t>>(*contents);
  PreparedCache::Write("art-balls", "marks", {{planted, planted->data(), planted->size()}});
  art::ArtLibrary warm;
  const Start second = Prepare(warm, "marks");
  engine::TexturesKeepPixels() = false;
  engine::TextureHalvings() = 0;
  EXPECT_EQ(second.painted, 0);
  const engine::Sprite::Painter::Texels taken = second.sprites[2 * art::kCodeCount - 1]->TexelsFor(1);
  ASSERT_TRUE(taken.image);
  ASSERT_EQ(taken.image->rgba.size(), made.image->rgba.size());
  EXPECT_EQ(taken.opaque, made.opaque);
  EXPECT_EQ(taken.image->rgba.back(), made.image->rgba.back() ^ 0x5a) << "the entry's texels, as kept";
  EXPECT_TRUE(std::equal(taken.image->rgba.begin(), taken.image->rgba.end() - 1, made.image->rgba.begin()));
}

}  // namespace

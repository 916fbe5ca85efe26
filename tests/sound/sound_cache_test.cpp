// The sounds through the prepared cache: a warm start reads the samples a cold one
// synthesises, and an entry that is cut short or of another build is made again, not played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/sound/SoundLibrary.h"
#include "engine/app/PreparedCache.h"

namespace {

namespace fs = std::filesystem;
using content::sound::SoundLibrary;
using engine::PreparedCache;

class SoundCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/huebound-sound-cache-XXXXXX";
    root = mkdtemp(tmpl);
    reference = SoundLibrary().Find("coin");  // made with no cache open
  }
  void TearDown() override {
    PreparedCache::Close();
    fs::remove_all(root);
  }
  static void ExpectSame(const engine::AudioClipPtr& a, const engine::AudioClipPtr& b) {
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name, b->name);
    EXPECT_EQ(a->sampleRate, b->sampleRate);
    EXPECT_EQ(a->channels, b->channels);
    EXPECT_TRUE(a->Pcm() == b->Pcm()) << "the samples differ";
  }
  fs::path root;
  engine::AudioClipPtr reference;
};

TEST_F(SoundCacheTest, AWarmStartReadsTheSamplesAndASpoiltEntryIsMadeAgain) {
  PreparedCache::Open((root / "cache").string(), "build A");
  ExpectSame(SoundLibrary().Find("coin"), reference);  // cold: made and kept
  ASSERT_TRUE(fs::exists(PreparedCache::PathOf("sound-coin")));
  ExpectSame(SoundLibrary().Find("coin"), reference);  // warm

  // A good entry with one byte of its samples changed proves the warm start reads it...
  auto contents = PreparedCache::Read("sound-coin", "");
  ASSERT_TRUE(contents);
  (*contents)[contents->size() * 3 / 4] ^= 0x40;
  auto planted = std::make_shared<std::vector<uint8_t>>(*contents);
  PreparedCache::Write("sound-coin", "", {{planted, planted->data(), planted->size()}});
  const auto read = SoundLibrary().Find("coin");
  EXPECT_FALSE(read->Pcm() == reference->Pcm());
  EXPECT_EQ(read->frames(), reference->frames());

  // ...and another build, or the entry cut short, makes it again and keeps it anew.
  PreparedCache::Open((root / "cache").string(), "build B");
  ExpectSame(SoundLibrary().Find("coin"), reference);
  fs::resize_file(PreparedCache::PathOf("sound-coin"), fs::file_size(PreparedCache::PathOf("sound-coin")) - 2);
  ExpectSame(SoundLibrary().Find("coin"), reference);
  EXPECT_TRUE(PreparedCache::Read("sound-coin", "")) << "kept anew";
}

// A song is kept as it is held, packed: the entry is a fraction of its samples, and a warm
// start plays the very samples a cold one made.
TEST_F(SoundCacheTest, ASongIsKeptPackedAndReadsBackAsTheSameSamples) {
  const engine::AudioClipPtr made = SoundLibrary().Find("music-menu");
  ASSERT_TRUE(made->packed);
  PreparedCache::Open((root / "cache").string(), "build A");
  ExpectSame(SoundLibrary().Find("music-menu"), made);  // cold: made and kept
  const engine::AudioClipPtr read = SoundLibrary().Find("music-menu");
  ASSERT_TRUE(read->packed) << "read back packed, not unpacked whole";
  ExpectSame(read, made);
  EXPECT_LT(fs::file_size(PreparedCache::PathOf("sound-music-menu")), made->frames() * 4 * 6 / 10);
}

// The songs are long and one plays at a time: with a cache to read them back from, the
// library holds none that nothing plays, and one wanted again is read, not made.
TEST_F(SoundCacheTest, ASongIsHeldOnlyWhileUsedAndReadBackWhenWantedAgain) {
  const engine::AudioClipPtr made = SoundLibrary().InGameMusic(1);  // no cache: made
  PreparedCache::Open((root / "cache").string(), "build A");
  SoundLibrary library;
  std::weak_ptr<const engine::AudioClip> first = library.InGameMusic(1);
  EXPECT_TRUE(first.expired()) << "held by nothing but the library";
  std::weak_ptr<const engine::AudioClip> menu = library.MenuMusic();
  EXPECT_TRUE(menu.expired()) << "the menu's too";
  EXPECT_TRUE(library.IsPrepared("music-menu"));
  for (const auto& step : library.PreparationSteps()) EXPECT_NE(step.name, "music-game-2") << "it is prepared";

  // Read back: the cache's entry, changed in one byte of its packed blocks, is what comes.
  auto contents = PreparedCache::Read("sound-music-game-2", "");
  ASSERT_TRUE(contents);
  (*contents)[contents->size() / 2] ^= 0x10;
  auto planted = std::make_shared<std::vector<uint8_t>>(*contents);
  PreparedCache::Write("sound-music-game-2", "", {{planted, planted->data(), planted->size()}});
  const engine::AudioClipPtr again = library.InGameMusic(1);
  ASSERT_TRUE(again && again->packed);
  EXPECT_FALSE(again->Pcm() == made->Pcm()) << "made anew rather than read";
  EXPECT_EQ(library.InGameMusic(1), again) << "one clip while it is in use";

  // Without a cache to read it from, a song made stays made.
  PreparedCache::Close();
  SoundLibrary uncached;
  std::weak_ptr<const engine::AudioClip> held = uncached.InGameMusic(1);
  EXPECT_FALSE(held.expired());
}

// The cap on entries stays above every real one (the longest song is the largest, about a
// third of it): a clip over it would be made anew at every start.
TEST_F(SoundCacheTest, EveryClipIsKept) {
  PreparedCache::Open((root / "cache").string(), "build A");
  for (const std::string& name : SoundLibrary::Names()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(SoundLibrary().Find(name));
    EXPECT_TRUE(PreparedCache::Read("sound-" + name, ""));
  }
}

// What this process has read from files so far, in bytes (the kernel's count).
uint64_t BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

TEST_F(SoundCacheTest, AGrownEntryIsRefusedFromItsHeaderAndRemovedAtOnce) {
  PreparedCache::Open((root / "cache").string(), "build A");
  ExpectSame(SoundLibrary().Find("coin"), reference);
  const fs::path file = PreparedCache::PathOf("sound-coin");
  const auto real = fs::file_size(file);
  fs::resize_file(file, uintmax_t(250) << 20);  // grown past any entry (sparse: no disk)

  const uint64_t before = BytesRead();
  EXPECT_FALSE(PreparedCache::Read("sound-coin", ""));
  EXPECT_LT(BytesRead() - before, uint64_t(1) << 20) << "only the header is read";
  // Gone on this start, so a start that ends before the sound is kept again leaves no bad entry.
  EXPECT_FALSE(fs::exists(file));
  ExpectSame(SoundLibrary().Find("coin"), reference);
  EXPECT_EQ(fs::file_size(file), real) << "kept anew";

  // Nothing planted at an entry's path that is not a file of ours is removed.
  fs::remove(file);
  fs::create_directory(file);
  EXPECT_FALSE(PreparedCache::Read("sound-coin", ""));
  EXPECT_TRUE(fs::is_directory(file));
}

}  // namespace

// The cache of prepared work: an entry reads back only whole and only for the build, name
// and settings that wrote it; anything else reads as nothing, and a cache that cannot be
// written costs one log line, never an error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/PreparedCache.h"

namespace {

namespace fs = std::filesystem;
using engine::PreparedCache;

// Takes the prepared cache through write, reopen and read in a temporary directory, spoiling files
// or changing the build, name or settings in between, and checks what comes back. PiecesOf turns
// byte vectors into what Write takes, while ReadFile and WriteFile go round the cache to inspect
// or damage files directly. The open cache is process-wide state: a test opens it on a directory
// before use, a later Open takes the place of the earlier one, and TearDown closes it before the
// directory is deleted.
std::vector<PreparedCache::Piece> PiecesOf(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<PreparedCache::Piece> pieces;
  for (const auto& part : parts) {
    // Each piece carries a shared owner beside its raw pointer, so the bytes stay valid after the
    // caller's temporary vectors are gone.
    auto owned = std::make_shared<std::vector<uint8_t>>(part);
    pieces.push_back({owned, owned->data(), owned->size()});
  }
  return pieces;
}

std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
}

class PreparedCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__EMSCRIPTEN__)
    // The skip returns from SetUp and keeps the test body from running, but TearDown still runs,
    // with root left empty.
    GTEST_SKIP() << "the browser build keeps no cache (TheBrowserBuildKeepsNone)";
#endif
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/huebound-prepared-XXXXXX";
    root = mkdtemp(tmpl);
    // The log is shared by the whole process; without this, lines from earlier tests would enter
    // the count of cache messages.
    engine::Debug::ClearEntries();
  }
  void TearDown() override {
    PreparedCache::Close();
    fs::remove_all(root);
  }
  fs::path root;
};

TEST_F(PreparedCacheTest, AnEntryReadsBackOnlyWholeAndForWhatWroteIt) {
  // Two pieces of 1000 and 5 bytes go in, and an intact entry must come back as one run of 1005
  // bytes, in the order written.
  const std::vector<uint8_t> first(1000, 7), second = {1, 2, 3, 4, 5};
  std::vector<uint8_t> whole = first;
  whole.insert(whole.end(), second.begin(), second.end());
  // The defaults match what the loop writes, so a case names only what differs; unless it says
  // otherwise, it expects to read nothing.
  struct Case {
    const char* what;
    std::function<void(const fs::path& file)> spoil;  // on the written entry
    std::string build = "build A", settings = "marks";
    std::string readAs = "pictures";
    bool reads = false;
  };
  const Case cases[] = {
      {"intact", [](const fs::path&) {}, "build A", "marks", "pictures", true},
      {"truncated by a byte", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 1); }},
      {"cut in the header", [](const fs::path& f) { fs::resize_file(f, 20); }},
      {"grown by a byte",
       [](const fs::path& f) {
         auto b = ReadFile(f);
         b.push_back(0);
         WriteFile(f, b);
       }},
      {"a byte of the contents changed",
       [](const fs::path& f) {
         auto b = ReadFile(f);
         // One flipped bit leaves the file's length as it was, so a check of sizes alone would let
         // this case through.
         b[b.size() - 3] ^= 0x10;
         WriteFile(f, b);
       }},
      {"empty", [](const fs::path& f) { WriteFile(f, {}); }},
      {"another build's", [](const fs::path&) {}, "build B"},
      {"other settings'", [](const fs::path&) {}, "build A", "no marks"},
      {"another entry's, copied over it", [](const fs::path&) {}, "build A", "marks", "sounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from no directory keeps a file of the previous case, such as the copied one, from
    // answering for this one.
    fs::remove_all(root / "cache");
    PreparedCache::Open((root / "cache").string(), "build A");
    PreparedCache::Write("pictures", "marks", PiecesOf({first, second}));
    const fs::path file = PreparedCache::PathOf("pictures");
    ASSERT_TRUE(fs::exists(file));
    c.spoil(file);
    // The copy is whole and has the right build and settings; only the name it was written under
    // differs from the name asked for.
    if (c.readAs != "pictures") fs::copy_file(file, PreparedCache::PathOf(c.readAs));
    // Same directory, perhaps another build: the file is still there to be found, so a refusal has
    // to come from what the entry records.
    PreparedCache::Open((root / "cache").string(), c.build);
    const auto read = PreparedCache::Read(c.readAs, c.settings);
    EXPECT_EQ(read.has_value(), c.reads);
    // EXPECT_EQ above does not stop the test, so the optional is checked again before it is
    // dereferenced.
    if (read && c.reads) {
      EXPECT_EQ(*read, whole);
    }
  }
  // Rewritten, a spoilt entry is good again; and nothing was left half-written beside it.
  PreparedCache::Open((root / "cache").string(), "build A");
  PreparedCache::Write("pictures", "marks", PiecesOf({first, second}));
  EXPECT_EQ(PreparedCache::Read("pictures", "marks"), whole);
  // For a leftover such as "pictures.bin.tmp-42-0" the extension is ".tmp-42-0", so a temporary
  // fails this check.
  for (const auto& e : fs::directory_iterator(root / "cache"))
    EXPECT_EQ(e.path().extension(), ".bin") << e.path();
}

TEST_F(PreparedCacheTest, ACacheThatCannotBeWrittenIsNoErrorAndSaysSoOnce) {
  // Under a plain file no directory can be made, even by root.
  WriteFile(root / "file", {1});
  PreparedCache::Open((root / "file" / "cache").string());
  EXPECT_NO_THROW(PreparedCache::Write("a", "", PiecesOf({{1, 2, 3}})));
  EXPECT_NO_THROW(PreparedCache::Write("b", "", PiecesOf({{4}})));
  EXPECT_FALSE(PreparedCache::Read("a", ""));
  const auto& log = engine::Debug::entries();
  EXPECT_LE(std::count_if(log.begin(), log.end(),
                          [](const engine::LogEntry& e) { return e.message.find("prepared cache") != std::string::npos; }),
            1);
  for (const auto& e : log) EXPECT_NE(e.level, engine::LogLevel::Error) << e.message;

  // A closed cache keeps and gives nothing.
  PreparedCache::Close();
  PreparedCache::Write("c", "", PiecesOf({{1}}));
  EXPECT_FALSE(PreparedCache::Read("c", ""));
}

TEST_F(PreparedCacheTest, AWriteFollowsNothingPlantedAtATemporarysName) {
  // Links to the player's file at the names this process would once have written through
  // (the application's writer's ".tmp-PID") and would write through first now.
  WriteFile(root / "precious", {1});
  const fs::path dir = root / "cache";
  fs::create_directories(dir);
  PreparedCache::Open(dir.string(), "build A");
  const std::string entry = PreparedCache::PathOf("pictures"), saved = (dir / "saved").string();
  const std::string pid = std::to_string(getpid());
  // Two targets with two names each give four links. A write that opened one of them and followed
  // it would put its bytes in the precious file.
  for (const std::string& target : {entry, saved})
    for (const std::string& name : {target + ".tmp-" + pid, target + ".tmp-" + pid + "-0"})
      fs::create_symlink(root / "precious", name);
  PreparedCache::Write("pictures", "", PiecesOf({{4, 5}, {6}}));
  EXPECT_EQ(PreparedCache::Read("pictures", ""), (std::vector<uint8_t>{4, 5, 6}));
  EXPECT_TRUE(engine::Application::WriteAllBytes(saved, {8, 9}));  // as a save is written: flushed
  EXPECT_EQ(ReadFile(saved), (std::vector<uint8_t>{8, 9}));
  EXPECT_EQ(ReadFile(root / "precious"), std::vector<uint8_t>{1});
}

TEST_F(PreparedCacheTest, OpeningRemovesOnlyTheTemporariesThatCrashedWritesLeft) {
  const fs::path dir = root / "cache";
  fs::create_directories(dir);
  WriteFile(root / "precious", {1});
  // Sets a file's access and modification times back by the given seconds. AT_SYMLINK_NOFOLLOW
  // stamps a link itself and not its target. A failed ASSERT here returns from the lambda only,
  // not from the test.
  auto age = [](const fs::path& p, int seconds) {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
  };
  struct Planted {
    const char* name;
    int ageSeconds;
    bool removed;
  };
  // The ages hold the limit between two bounds: at 61 seconds a temporary goes, at 5 it stays. The
  // last two rows are old enough to go, so only their names can save them.
  const Planted planted[] = {
      {"art-balls.bin.tmp-Ab12Cd", 120, true},          // an older build's temporary
      {"sound-music-menu.bin.tmp-4242-7", 61, true},  // this one's
      {"art-balls.bin.tmp-Zz99Yy", 5, false},          // a write still going, maybe another start's
      {"art-balls.bin", 120, false},                   // an entry
      {"notes.tmp-Ab12Cd", 120, false},                // not the cache's
      {"art balls.bin.tmp-Ab12Cd", 120, false},        // no entry's name
  };
  for (const Planted& p : planted) {
    WriteFile(dir / p.name, {7});
    age(dir / p.name, p.ageSeconds);
  }
  // At a temporary's name, but no file of ours: neither is touched, nor what a link leads to.
  fs::create_symlink(root / "precious", dir / "art-walls.bin.tmp-Ln1kAa");
  // Aged past the limit like the removed files, so that being a link, not being recent, is what
  // keeps it.
  age(dir / "art-walls.bin.tmp-Ln1kAa", 120);
  fs::create_directory(dir / "art-icons.bin.tmp-D1rAaa");
  age(dir / "art-icons.bin.tmp-D1rAaa", 120);

  PreparedCache::Open(dir.string(), "build A");
  // The two must differ: a row marked removed needs exists to be false, and a row marked kept
  // needs it to be true.
  for (const Planted& p : planted) EXPECT_NE(fs::exists(dir / p.name), p.removed) << p.name;
  EXPECT_TRUE(fs::is_symlink(dir / "art-walls.bin.tmp-Ln1kAa"));
  EXPECT_TRUE(fs::is_directory(dir / "art-icons.bin.tmp-D1rAaa"));
  EXPECT_EQ(ReadFile(root / "precious"), std::vector<uint8_t>{1});
}

TEST_F(PreparedCacheTest, TheBuildIsTheRunningProgramsAndTheCacheLivesUnderTheXdgCacheHome) {
  const std::string build = PreparedCache::ThisBuild();
  EXPECT_FALSE(build.empty());
  EXPECT_EQ(build, PreparedCache::ThisBuild());
  setenv("XDG_CACHE_HOME", (root / "xdg").c_str(), 1);
  EXPECT_EQ(engine::Application::cachePath(), (root / "xdg" / "huebound").string());
  const char* home = std::getenv("HOME");
  // Copied because the setenv of HOME below may invalidate the pointer getenv returned.
  const std::string oldHome = home ? home : "";
  setenv("XDG_CACHE_HOME", "relative", 1);  // not a base directory: the default stands
  setenv("HOME", root.c_str(), 1);
  EXPECT_EQ(engine::Application::cachePath(), (root / ".cache" / "huebound").string());
  unsetenv("XDG_CACHE_HOME");
  if (home) setenv("HOME", oldHome.c_str(), 1);
  EXPECT_FALSE(fs::exists(root / ".cache")) << "asking where is no reason to make it";
}

#if defined(__EMSCRIPTEN__)
// A plain TEST, since the fixture's SetUp would skip it in the one build where it is compiled.
TEST(PreparedCacheInTheBrowser, TheBrowserBuildKeepsNone) {
  EXPECT_EQ(engine::Application::cachePath(), "");
  PreparedCache::Open("/tmp/cache", "build A");
  PreparedCache::Write("a", "", PiecesOf({{1, 2, 3}}));
  EXPECT_FALSE(PreparedCache::Read("a", ""));
  PreparedCache::Close();
}
#endif

}  // namespace

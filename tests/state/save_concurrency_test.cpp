// Two processes on one data directory: the lock that keeps a second game from saving, the
// clean-up only its owner may do, and saves of one key from two writers at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "save_fixture.h"

namespace {

using Ints = std::vector<int>;

// A child process that takes the data directory's lock (or holds a temporary locked, as a
// writer does mid-save) and keeps it until released.
class Holder {
 public:
  explicit Holder(std::function<void()> take) {
    int ready[2], release[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release), 0);
    pid_ = fork();
    if (pid_ == 0) {
      alarm(30);
      close(ready[0]);
      close(release[1]);
      take();
      char c = 1;
      (void)!write(ready[1], &c, 1);
      (void)!read(release[0], &c, 1);  // until the parent closes its end
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
  }
  ~Holder() { Release(); }
  void Release() {
    if (pid_ <= 0) return;
    close(release_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

int Warnings(const std::vector<LogLine>& logs) {
  int n = 0;
  for (const auto& l : logs) n += l.level == engine::LogLevel::Warning;
  return n;
}

using Storage = engine::Application::Storage;
using Bools = std::vector<bool>;

// A second copy of the game on the directory plays on while the first holds it: it is told
// once, writes nothing, and takes the directory over once the first has gone, each of its
// saves merged with what the first saved meanwhile so that nothing either copy reached is lost.
TEST_F(SaveStoreTest, SecondProcessHoldsItsSavesAndMergesThemOnceTheFirstHasGone) {
  SaveStore::SetMerge("saveStars", SaveStore::Merge::most);
  SaveStore::SetMerge("saveFaces", SaveStore::Merge::most);
  SaveStore::SetMerge("saveCoins", SaveStore::Merge::balance);
  // What both copies found at the start.
  SaveStore::Save("saveCoins", 100);
  SaveStore::Save("saveStars", Ints{4, 3, 1, 0, 0});
  SaveStore::Save("saveFaces", Bools{true, false, false, false});
  SaveStore::Save("saveCurrentLevel", 2);
  SaveStore::Save("saveSliderColorMode", 1);
  SaveStore::Save("saveFirstTimeNormal", true);
  SaveStore::Flush();
  const std::vector<std::string> startFiles = Files();
  std::map<std::string, std::string> start;
  for (const std::string& f : startFiles) start[f] = ReadFile(f);

  Holder first([] { SaveStore::LockDataDirectory(); });
  WriteFile(".saveCoins.tmp-AAAAAAAA", "left by a crash");
  logs.clear();
  EXPECT_EQ(SaveStore::LockDataDirectory(), SaveStore::LockStatus::busy);
  EXPECT_EQ(Warnings(logs), 1);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning, dir.string()));
  EXPECT_EQ(engine::Application::storageStatus().state, Storage::elsewhere);
  EXPECT_EQ(engine::Application::storageStatus().why, "the game is open in another window");

  // The second copy loads the first one's progress and plays: it earns 30 coins, wins level 1
  // in four colours, buys face 3 for 20 (so ends on 110), moves on and turns the tutorial off.
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 100);
  for (const char* key : {"saveStars", "saveFaces"}) (void)SaveStore::LoadJson(key);
  for (const char* key : {"saveCurrentLevel", "saveSliderColorMode", "saveFirstTimeNormal"})
    (void)SaveStore::LoadJson(key);
  SaveStore::Save("saveCoins", 130);
  SaveStore::Save("saveStars", Ints{4, 4, 1, 0, 0});
  SaveStore::Save("saveCoins", 110);
  SaveStore::Save("saveFaces", Bools{true, false, false, true});
  SaveStore::Save("saveCurrentLevel", 5);
  SaveStore::Save("saveSliderColorMode", 2);
  EXPECT_TRUE(SaveStore::SaveJson("saveFirstTimeNormal", nlohmann::json(false)));
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 110) << "its own loads see what it holds";
  EXPECT_FALSE(SaveStore::Retry()) << "the first still holds the directory";
  for (const std::string& f : startFiles) EXPECT_EQ(ReadFile(f), start[f]) << f << " was touched";
  EXPECT_EQ(Files().size(), startFiles.size() + 1) << "nothing new, and only the owner clears temporaries";
  EXPECT_EQ(Warnings(logs), 1) << "told once, not at every save";

  // Meanwhile the first copy earns 60, wins level 2 in four colours and picks colour mode 3.
  EXPECT_EQ(InChild([] {
              SaveStore::UnlockDataDirectory();  // this child is a stand-in for the first copy's writes
              SaveStore::Save("saveCoins", 160);
              SaveStore::Save("saveStars", Ints{4, 3, 4, 0, 0});
              SaveStore::Save("saveSliderColorMode", 3);
              SaveStore::Flush();
              return 0;
            }),
            0);
  first.Release();

  EXPECT_TRUE(SaveStore::Retry()) << "the lock is free: taken over";
  SaveStore::Flush();
  EXPECT_EQ(engine::Application::storageStatus().state, Storage::kept);
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 160 + 30 - 20) << "the first's balance and the second's own change";
  EXPECT_EQ(SaveStore::Load("saveStars", Ints{}), (Ints{4, 4, 4, 0, 0})) << "the better of each level";
  EXPECT_EQ(SaveStore::Load("saveFaces", Bools{}), (Bools{true, false, false, true}));
  EXPECT_EQ(SaveStore::Load("saveCurrentLevel", 0), 5) << "only the second moved on";
  EXPECT_EQ(SaveStore::Load("saveSliderColorMode", 0), 3) << "both chose: the first's choice stays";
  EXPECT_FALSE(SaveStore::Load("saveFirstTimeNormal", true));
  EXPECT_FALSE(std::filesystem::exists(Path(".saveCoins.tmp-AAAAAAAA"))) << "the new owner clears what crashes left";
  SaveStore::Save("saveCoins", 171);
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 171) << "and saves as an owner from now on";
}

// A second copy quit after the first had gone but before its next try of the lock: it still
// writes what it held, as it exits.
TEST_F(SaveStoreTest, ASecondProcessThatQuitsAfterTheFirstHasGoneSavesWhatItHeldAsItExits) {
  SaveStore::Save("saveCoins", 100);
  Holder first([] { SaveStore::LockDataDirectory(); });
  int ready[2], quit[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(quit), 0);
  const pid_t second = fork();
  ASSERT_GE(second, 0);
  if (second == 0) {
    alarm(20);
    // Of what it inherited, only its own pipe ends: the first's must close when the parent
    // lets the first go.
    for (int fd = 3; fd < 1024; ++fd)
      if (fd != ready[1] && fd != quit[0]) close(fd);
    if (SaveStore::LockDataDirectory() != SaveStore::LockStatus::busy) _exit(3);
    (void)SaveStore::Load("saveCoins", 0);
    SaveStore::Save("saveCoins", 130);
    char c = 1;
    (void)!write(ready[1], &c, 1);
    (void)!read(quit[0], &c, 1);
    std::exit(0);  // as the game ends: its exit handlers run
  }
  close(ready[1]);
  close(quit[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 100) << "held, not written, while the first lives";
  first.Release();
  close(quit[1]);
  int status = 0;
  waitpid(second, &status, 0);
  close(ready[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 130);
}

// Two balances merged: what each copy earned counts once, a purchase once, never below 0.
TEST_F(SaveStoreTest, MergedBalanceKeepsEachCopysOwnChangeAndNeverGoesNegative) {
  SaveStore::SetMerge("saveCoins", SaveStore::Merge::balance);
  struct Case { int found, mine, theirs, merged; };
  for (const Case c : {Case{100, 130, 160, 190}, Case{100, 0, 40, 0}, Case{100, 100, 160, 160},
                       Case{2147483000, 2147483600, 2147483640, 2147483647}}) {
    SCOPED_TRACE(c.merged);
    SaveStore::UnlockDataDirectory();
    SaveStore::Save("saveCoins", c.found);
    SaveStore::Flush();
    Holder first([] { SaveStore::LockDataDirectory(); });
    ASSERT_EQ(SaveStore::LockDataDirectory(), SaveStore::LockStatus::busy);
    EXPECT_EQ(SaveStore::Load("saveCoins", 0), c.found);
    SaveStore::Save("saveCoins", c.mine);
    const int theirs = c.theirs;
    EXPECT_EQ(InChild([theirs] {
                SaveStore::UnlockDataDirectory();
                SaveStore::Save("saveCoins", theirs);
                SaveStore::Flush();
                return 0;
              }),
              0);
    first.Release();
    ASSERT_TRUE(SaveStore::Retry());
    EXPECT_EQ(SaveStore::Load("saveCoins", -1), c.merged);
  }
}

TEST_F(SaveStoreTest, OwnerClearsWhatCrashesLeftButNoLiveWriteNorAnythingALinkLeadsTo) {
  WriteFile("precious", "the player's own file");
  for (const char* stale : {".saveCoins.tmp-AAAAAAAA", ".saveStars.tmp", "settings.json.tmp-4242",
                            ".settings.json.tmp-Zz09Zz09"})
    WriteFile(stale, "left by a crash");
  ASSERT_EQ(symlink(Path("precious").c_str(), Path(".saveFaces.tmp-BBBBBBBB").c_str()), 0);
  ASSERT_EQ(mkfifo(Path(".saveIsMute.tmp").c_str(), 0600), 0);
  // Names that only look alike are not ours to remove.
  for (const char* other : {"saveCoins", "notes.tmp", ".saveCoins.tmp-short", "ads.conf"})
    WriteFile(other, "keep");
  WriteFile(".saveCoins.tmp-LIVEwr1t", "being written");
  Holder writer([this] {
    const int fd = open(Path(".saveCoins.tmp-LIVEwr1t").c_str(), O_RDONLY);
    flock(fd, LOCK_EX);  // as a writer holds its temporary until the rename
  });

  const int code = InChild([] { return int(SaveStore::LockDataDirectory()); }, 10);
  EXPECT_EQ(code, int(SaveStore::LockStatus::held)) << "-1: the clean-up blocked";
  EXPECT_EQ(Files(), (std::vector<std::string>{".saveCoins.tmp-LIVEwr1t", ".saveCoins.tmp-short",
                                               "ads.conf", "notes.tmp", "precious", "saveCoins"}));
  EXPECT_EQ(ReadFile("precious"), "the player's own file");
}

TEST_F(SaveStoreTest, TwoProcessesSavingOneKeyNeverLeaveADamagedFile) {
  constexpr int savesEach = 500;
  // Writer w saves w * 10000 + i; every value read back must be one of those, whole.
  auto writer = [](int w) {
    return [w] {
      int failed = 0;
      SaveStore::SetLogSink([&](engine::LogLevel, const std::string&) { ++failed; });
      for (int i = 1; i <= savesEach; ++i) SaveStore::Save("saveHighestScore", Ints(5, w * 10000 + i));
      return failed;
    };
  };
  SaveStore::Save("saveHighestScore", Ints(5, 0));
  std::vector<pid_t> children;
  for (int w = 1; w <= 2; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(60);
      _exit(writer(w)());
    }
    children.push_back(pid);
  }
  // Reads all the while, as a game or the save tool would.
  int reads = 0, damaged = 0, running = 2;
  std::vector<int> failures;
  while (running > 0) {
    const auto r = SaveStore::LoadJson("saveHighestScore");
    ++reads;
    const bool whole = r.status == SaveStore::ReadStatus::ok && r.value.is_array() &&
                       r.value.size() == 5 && r.value == nlohmann::json(Ints(5, r.value[0].get<int>()));
    damaged += !whole;
    for (pid_t& pid : children) {
      int status = 0;
      if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
        failures.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        pid = -1;
        --running;
      }
    }
  }
  EXPECT_EQ(failures, (std::vector<int>{0, 0})) << "saves that failed, per writer";
  EXPECT_EQ(damaged, 0) << "of " << reads << " reads";
  const int last = SaveStore::Load("saveHighestScore", Ints{})[0];
  EXPECT_TRUE(last == 10000 + savesEach || last == 20000 + savesEach) << last;
  EXPECT_EQ(Files(), std::vector<std::string>{"saveHighestScore"});
}

}  // namespace

// Two processes on one data directory: the lock that keeps a second game from saving, the
// clean-up only its owner may do, and saves of one key from two writers at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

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

TEST_F(SaveStoreTest, SecondProcessOnTheDirectoryIsToldOnceAndSavesNothing) {
  SaveStore::Save("saveCoins", 900);
  const std::string before = ReadFile("saveCoins");
  {
    Holder first([] { SaveStore::LockDataDirectory(); });
    WriteFile(".saveCoins.tmp-AAAAAAAA", "left by a crash");
    logs.clear();
    EXPECT_EQ(SaveStore::LockDataDirectory(), SaveStore::LockStatus::busy);
    EXPECT_EQ(Warnings(logs), 1);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, dir.string()));

    // It plays on: loads still read the first one's progress, saves touch nothing.
    EXPECT_EQ(SaveStore::Load("saveCoins", 0), 900);
    SaveStore::Save("saveCoins", 0);
    SaveStore::Save("saveStars", Ints(85, 4));
    EXPECT_FALSE(SaveStore::SaveJson("saveIsMute", nlohmann::json(true)));
    EXPECT_EQ(ReadFile("saveCoins"), before);
    EXPECT_EQ(Files(), (std::vector<std::string>{".saveCoins.tmp-AAAAAAAA", "saveCoins"}))
        << "only the owner clears temporaries";
    EXPECT_EQ(Warnings(logs), 1) << "told once, not at every save";
  }
  // Once the first has gone, the directory can be owned again.
  SaveStore::UnlockDataDirectory();
  EXPECT_EQ(SaveStore::LockDataDirectory(), SaveStore::LockStatus::held);
  SaveStore::Save("saveCoins", 901);
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 901);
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

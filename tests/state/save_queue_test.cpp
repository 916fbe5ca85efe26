// Background writes: saves queued for the writer thread land in the order they were made,
// the newest value of a key is the one that lands, a load sees a value before it lands, and
// nothing queued is lost to the process's exit or to the window losing focus.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "save_fixture.h"
#include "state/AtomicFile.h"
#include "state/Game.h"
#include "state/SaveFormat.h"

namespace {

// Enough saves that writing them all (each a key derivation and an fsync) takes far longer
// than queueing them: whatever is on the disk right after a flush point got there by it.
constexpr int manyKeys = 120;

std::string KeyNumber(int i) {
  // Saved in ascending i, named in descending order, so a queue that wrote by name (or
  // newest first) would show.
  return "saveQueued" + std::to_string(1000 - i);
}

class SaveQueueTest : public SaveStoreTest {
 protected:
  void SetUp() override {
    SaveStoreTest::SetUp();
    // In memory where the system has it: the writes still take far longer than queueing
    // them, and the suite does not wait on the disk.
    char pattern[] = "/dev/shm/huebound-queue-XXXXXX";
    if (mkdtemp(pattern)) {
      std::filesystem::remove_all(dir);
      dir = pattern;
      SaveStore::SetDataDirectory(dir.string());
    }
    SaveStore::SetBackgroundWrites(true);
  }
  void TearDown() override {
    SaveStore::SetBackgroundWrites(false);
    SaveStoreTest::TearDown();
  }

  // What the disk holds for key, read past the queue; null when it holds nothing usable.
  nlohmann::json OnDisk(const std::string& key) const {
    const std::string bytes = ReadFile(key);
    if (bytes.empty()) return nullptr;
    const auto decoded = state::DecodeFile(bytes, SaveStore::encode, SaveStore::password);
    if (!decoded.json) return nullptr;
    return nlohmann::json::parse(*decoded.json, nullptr, false);
  }

  int KeysOnDisk() const {
    int n = 0;
    for (int i = 0; i < manyKeys; ++i) n += OnDisk(KeyNumber(i)) == i;
    return n;
  }

  // Runs body in a child that ends through exit(), as the program does when it returns.
  static int ChildExiting(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
      alarm(20);
      body();
      std::exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(SaveQueueTest, LoadsSeeEachSaveAtOnceAndTheNewestValueLands) {
  const long long writtenBefore = SaveStore::filesWritten();
  constexpr int saves = 2000;
  for (int i = 1; i <= saves; ++i) {
    SaveStore::Save("saveCoins", i);
    SaveStore::Save("saveStars", std::vector<int>(85, i));
    // Waiting, being written or landed: a load always has the value just saved.
    ASSERT_EQ(SaveStore::Load("saveCoins", -1), i);
  }
  SaveStore::Save("saveCoins", 7);  // a smaller value is still the newest
  SaveStore::Flush();
  EXPECT_EQ(OnDisk("saveCoins"), 7);
  EXPECT_EQ(OnDisk("saveStars"), nlohmann::json(std::vector<int>(85, saves)));
  // Most saves were replaced while they waited rather than each written.
  EXPECT_LT(SaveStore::filesWritten() - writtenBefore, saves);
  EXPECT_TRUE(logs.empty());
}

TEST_F(SaveQueueTest, AKillLeavesTheSavesMadeFirst) {
  std::mt19937 rng(99);
  for (int round = 1; round <= 40 && !HasFatalFailure(); ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SaveStore::SetLogSink([](engine::LogLevel, const std::string&) {});
      for (int i = 0; i < manyKeys; ++i) SaveStore::Save(KeyNumber(i), i);
      for (;;) pause();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<>(0, 30000)(rng)));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Landed saves are the first ones made, with no gap.
    int landed = 0;
    while (landed < manyKeys && OnDisk(KeyNumber(landed)) == landed) ++landed;
    for (int i = landed; i < manyKeys; ++i)
      ASSERT_TRUE(OnDisk(KeyNumber(i)).is_null()) << "save " << i << " landed before save " << landed;
    for (const auto& name : Files())
      if (!state::IsTemporaryName(name)) std::filesystem::remove(dir / name);
  }
}

TEST_F(SaveQueueTest, EverythingQueuedIsWrittenBeforeTheProcessExits) {
  EXPECT_EQ(ChildExiting([] {
              for (int i = 0; i < manyKeys; ++i) SaveStore::Save(KeyNumber(i), i);
            }),
            0);
  EXPECT_EQ(KeysOnDisk(), manyKeys);
}

TEST_F(SaveQueueTest, TurningBackgroundWritesOffOrUnlockingWritesWhatWaits) {
  for (int i = 0; i < manyKeys; ++i) SaveStore::Save(KeyNumber(i), i);
  SaveStore::UnlockDataDirectory();
  EXPECT_EQ(KeysOnDisk(), manyKeys);
  for (int i = 0; i < manyKeys; ++i) SaveStore::Save(KeyNumber(i), i + 1);
  SaveStore::SetBackgroundWrites(false);
  EXPECT_EQ(OnDisk(KeyNumber(manyKeys - 1)), manyKeys);
  // And with them off, a save is on the disk when it returns.
  SaveStore::Save("saveCoins", 5);
  EXPECT_EQ(OnDisk("saveCoins"), 5);
}

TEST_F(SaveQueueTest, AWriteThatFailsIsReportedOnTheMainThreadAtTheNextFlush) {
  const auto mainThread = std::this_thread::get_id();
  bool elsewhere = false;
  SaveStore::SetLogSink([&](engine::LogLevel level, const std::string& text) {
    elsewhere |= std::this_thread::get_id() != mainThread;
    logs.push_back({level, text});
  });
  std::filesystem::create_directory(dir / "saveCoins");  // in the way of the file
  SaveStore::Save("saveCoins", 4);
  SaveStore::Save("saveStars", std::vector<int>(85, 1));
  SaveStore::Flush();
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "Cannot save \"saveCoins\""));
  EXPECT_FALSE(elsewhere);
  EXPECT_EQ(OnDisk("saveStars"), nlohmann::json(std::vector<int>(85, 1)));  // the next save still lands
}

TEST_F(SaveQueueTest, FocusLossInAPlayingSceneWritesWhatWaitsBeforeTheFrameEnds) {
  engine::Engine::Reset();
  engine::Input::Reset();
  engine::Application::SetPersistentDataPath(dir.string());
  SaveStore::SetDataDirectory("");
  engine::CreateGameObject("Game")->AddComponent<Game>();
  engine::Engine::Get().Frame(1.0f / 60.0f);  // the Game starts: encrypted, under the device's password
  for (int i = 0; i < manyKeys; ++i) SaveStore::Save(KeyNumber(i), i);
  engine::Input::Queue(engine::InputEvent{engine::InputEventType::FocusLost, engine::KeyCode::None, 0, {}});
  engine::Engine::Get().Frame(1.0f / 60.0f);
  EXPECT_EQ(KeysOnDisk(), manyKeys);
  engine::Engine::Reset();
  SaveStore::SetDataDirectory(dir.string());
}

}  // namespace

// A process killed in the middle of saving never leaves a damaged file or loses a value:
// every file still decodes to a value that some save wrote whole, and no value goes back.
// 1,100 kills in all: 900 of a process saving as fast as it can, 100 of the real game in
// an endless run (its start-up saves, and its record saved on every hit that beats it), and
// 100 more of that run with its saves written by the background writer, as the program does.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <csignal>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "save_fixture.h"
#include "state/AtomicFile.h"
#include "state/Game.h"
#include "state/SceneIndex.h"

namespace {

constexpr const char* deviceId = "kill-test-device-42";

[[noreturn]] void SaveForever(int round, int stride) {
  for (int i = 0;; ++i) {
    SaveStore::Save("saveCoins", round * stride + i);
    SaveStore::Save("saveStars", std::vector<int>(85, round * stride + i));
  }
}

void StartEndless(const std::string& dir) {
  engine::Engine::Reset();
  engine::Input::Reset();
  Game::ResetStatics();
  engine::Application::SetPersistentDataPath(dir);
  engine::Application::SetDeviceUniqueIdentifier(std::string(deviceId));
  content::SceneOptions options;
  options.autoplay = options.autostart = true;
  content::RegisterScenes(options);
  engine::SceneManager::LoadScene(SceneIndex::endlessJump);
}

[[noreturn]] void PlayEndlessForever(const std::string& dir) {
  StartEndless(dir);
  for (;;) engine::Engine::Get().Frame(1.0f / 60.0f);
}

// Plays a moment of an endless run in a directory of its own, so the art and sound the
// scene builds once per process are ready before the children are forked.
void WarmUp() {
  char pattern[] = "/tmp/huebound-warm-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  StartEndless(pattern);
  for (int i = 0; i < 10; ++i) engine::Engine::Get().Frame(1.0f / 60.0f);
  engine::Engine::Reset();
  Game::ResetStatics();
  SaveStore::UnlockDataDirectory();
  std::filesystem::remove_all(pattern);
}

// The kills of one test, and what every round must find afterwards.
class SaveKillTest : public SaveStoreTest {
 protected:
  void SetUp() override {
    SaveStoreTest::SetUp();
    // In memory where the system has it: a kill cannot land while the child waits in fsync
    // for the disk, which would only slow the rounds, not change what a kill can leave.
    char pattern[] = "/dev/shm/huebound-kill-XXXXXX";
    if (mkdtemp(pattern)) {
      std::filesystem::remove_all(dir);
      dir = pattern;
    }
    SaveStore::SetDataDirectory(dir.string());
    SaveStore::password = SaveStore::ComposePassword(deviceId);
    SaveStore::Save("saveCoins", 0);
    SaveStore::Save("saveStars", std::vector<int>(85, 0));
    SaveStore::Save("saveHighestScore", std::vector<int>(5, 0));
  }

  // Forks body, lets it run for up to maxMicros, kills it, and checks every save file.
  template <class Body>
  void KillRounds(int rounds, int maxMicros, Body body) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers slow the game several times over: kill as late, in the game's own time.
    maxMicros *= kSanitizerSlowdown;
#endif
    std::mt19937 rng(12345);
    for (int round = 1; round <= rounds && !HasFatalFailure(); ++round) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        SaveStore::SetLogSink([](engine::LogLevel, const std::string&) {});
        body(round);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<>(0, maxMicros)(rng)));
      kill(child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status));
      ++kills;
      Check(round);
    }
  }

  void Check(int round) {
    std::map<std::string, nlohmann::json> values;
    for (const auto& name : Files()) {
      if (state::IsTemporaryName(name)) continue;  // a killed writer's, cleared by the next game
      const auto r = SaveStore::LoadJson(name);
      if (r.status == SaveStore::ReadStatus::ok) values[name] = r.value;
      else ADD_FAILURE() << name << " unreadable after round " << round << " (" << ++unreadable << ")";
    }
    const int coins = values["saveCoins"].get<int>();
    const auto stars = values["saveStars"].get<std::vector<int>>();
    const int record = values["saveHighestScore"].get<std::vector<int>>().at(1);
    if (coins < lastCoins || record < lastRecord) ++lost;
    EXPECT_GE(coins, lastCoins) << "round " << round;  // never older than before the kill
    EXPECT_LE(coins / stride, round);
    ASSERT_EQ(stars.size(), 85u) << "round " << round;
    for (int s : stars) ASSERT_EQ(s, stars[0]) << "round " << round;
    EXPECT_LE(stars[0] / stride, round);
    EXPECT_GE(record, lastRecord) << "round " << round;
    recordsSaved += record > lastRecord;
    lastCoins = coins;
    lastRecord = record;
  }

  void Report(const char* what) {
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(lost, 0);
    std::cout << kills << " kills " << what << ": " << unreadable << " unreadable, " << lost
              << " lost, " << recordsSaved << " rounds saved a new record\n";
  }

  // Every value a saving child writes in round r is r * stride + i; an array holds one such
  // value in all its slots, so a mix of two saves would show.
  static constexpr int stride = 1000000;
  static constexpr int kSanitizerSlowdown = 6;
  int kills = 0, unreadable = 0, lost = 0, recordsSaved = 0;
  int lastCoins = 0, lastRecord = 0;
};

TEST_F(SaveKillTest, NineHundredKillsDuringSavesLeaveOnlyWholeValues) {
  KillRounds(900, 4000, [](int round) { SaveForever(round, stride); });
  Report("during saves");
  EXPECT_TRUE(logs.empty());
}

TEST_F(SaveKillTest, HundredKillsDuringEndlessPlayLeaveOnlyWholeValues) {
  WarmUp();
  SaveStore::SetDataDirectory(dir.string());
  SaveStore::password = SaveStore::ComposePassword(deviceId);
  SaveStore::encode = true;
  logs.clear();
  KillRounds(100, 40000, [this](int) { PlayEndlessForever(dir.string()); });
  Report("during endless play");
  // The game must really have reached play and saved, or the rounds showed nothing.
  EXPECT_GT(recordsSaved, 0);
}

TEST_F(SaveKillTest, HundredKillsDuringEndlessPlayWithBackgroundWritesLeaveOnlyWholeValues) {
  WarmUp();
  SaveStore::SetDataDirectory(dir.string());
  SaveStore::password = SaveStore::ComposePassword(deviceId);
  SaveStore::encode = true;
  logs.clear();
  KillRounds(100, 40000, [this](int) {
    SaveStore::SetBackgroundWrites(true);
    PlayEndlessForever(dir.string());
  });
  Report("during endless play with background writes");
  EXPECT_GT(recordsSaved, 0);
}

}  // namespace

// A process killed in the middle of saving never leaves a damaged file or loses a value:
// every file still decodes to a value that some save wrote whole, and no value goes back.
// 1,120 kills in all: 900 of a process saving as fast as it can, 100 of the real game at play
// (its start-up saves, a level's stars and coins as it is won, an endless run's records),
// and 100 more of that play with its saves written by the background writer, as the program
// does; then 20 kills right after an endless run has ended, which must find its record kept. The game's rounds go through every play scene in
// turn, the 84 levels and the four endless runs, each round carrying on from the progress
// the rounds before it left.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <csignal>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "content/scenes/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "playfield/Level.h"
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

// The play scene of a game round: the four endless runs and the 84 levels in turn.
int PlaySceneOfRound(int round) {
  constexpr int scenes = SceneIndex::lastLevel - SceneIndex::firstPlay + 1;
  return SceneIndex::firstPlay + (round - 1) % scenes;
}

void StartPlay(const std::string& dir, int scene) {
  engine::Engine::Reset();
  engine::Input::Reset();
  Game::ResetStatics();
  engine::Application::SetPersistentDataPath(dir);
  engine::Application::SetDeviceUniqueIdentifier(std::string(deviceId));
  content::SceneOptions options;
  options.autoplay = options.autostart = true;
  content::RegisterScenes(options);
  engine::SceneManager::LoadScene(scene);
}

// Frames of play until the kill. A level is opened as its tile does it: the level's number
// noted (and saved) once the progress has loaded, so that its win is recorded for it.
[[noreturn]] void PlayForever(const std::string& dir, int scene) {
  StartPlay(dir, scene);
  // Every record written as it is beaten, as the game once did: a kill is to find saves
  // under way, and a child killed within its first few thousand frames would otherwise
  // write an endless run's record only after a minute of play.
  Game::recordSaveSeconds = 0;
  for (int frame = 0;; ++frame) {
    engine::Engine::Get().Frame(1.0f / 60.0f);
    if (frame == 1 && !SceneIndex::IsEndless(scene)) Game::currentLevel(scene - Game::startNoramlSceneNo);
  }
}

// Plays a moment of every play scene in a directory of its own, so the art and sound the
// scenes build once per process are ready before the children are forked.
void WarmUp() {
  char pattern[] = "/tmp/huebound-warm-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  for (int scene = SceneIndex::firstPlay; scene <= SceneIndex::lastLevel; ++scene) {
    StartPlay(pattern, scene);
    for (int i = 0; i < 10; ++i) engine::Engine::Get().Frame(1.0f / 60.0f);
    SaveStore::UnlockDataDirectory();
  }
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
  void KillRounds(int rounds, int maxMicros, Body body, std::function<void(int round)> alsoCheck = nullptr) {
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
      if (alsoCheck && !HasFatalFailure()) alsoCheck(round);
    }
  }

  // Every file whole, and no value older than the round before found: the coins, each
  // level's stars and each mode's record only ever go up.
  void Check(int round) {
    std::map<std::string, nlohmann::json> values;
    for (const auto& name : Files()) {
      if (state::IsTemporaryName(name)) continue;  // a killed writer's, cleared by the next game
      if (std::filesystem::is_directory(std::filesystem::path(dir) / name)) continue;  // the best runs' folder
      const auto r = SaveStore::LoadJson(name);
      if (r.status == SaveStore::ReadStatus::ok) values[name] = r.value;
      else ADD_FAILURE() << name << " unreadable after round " << round << " (" << ++unreadable << ")";
    }
    const int coins = values["saveCoins"].get<int>();
    stars = values["saveStars"].get<std::vector<int>>();
    const auto records = values["saveHighestScore"].get<std::vector<int>>();
    ASSERT_EQ(stars.size(), 85u) << "round " << round;
    ASSERT_EQ(records.size(), 5u) << "round " << round;
    bool older = coins < lastCoins;
    for (size_t i = 0; i < stars.size(); ++i) older |= stars[i] < lastStars[i];
    for (size_t i = 0; i < records.size(); ++i) older |= records[i] < lastRecords[i];
    lost += older;
    EXPECT_FALSE(older) << "round " << round << " found older progress than the round before";
    winsSaved += stars != lastStars;
    recordsSaved += records != lastRecords;
    lastCoins = coins;
    lastStars = stars;
    lastRecords = records;
  }

  void Report(const char* what) {
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(lost, 0);
    std::cout << kills << " kills " << what << ": " << unreadable << " unreadable, " << lost << " lost, "
              << recordsSaved << " rounds saved a new record, " << winsSaved << " new stars\n";
  }

  // Every value a saving child writes in round r is r * stride + i; an array holds one such
  // value in all its slots, so a mix of two saves would show.
  static constexpr int stride = 1000000;
  static constexpr int kSanitizerSlowdown = 6;
  int kills = 0, unreadable = 0, lost = 0, recordsSaved = 0, winsSaved = 0;
  int lastCoins = 0;
  std::vector<int> stars;  // as the last check found them
  std::vector<int> lastStars = std::vector<int>(85, 0), lastRecords = std::vector<int>(5, 0);
};

TEST_F(SaveKillTest, NineHundredKillsDuringSavesLeaveOnlyWholeValues) {
  KillRounds(900, 4000, [](int round) { SaveForever(round, stride); }, [this](int round) {
    // A save of the round's own, one value in all its slots: a mix of two saves would show.
    EXPECT_LE(lastCoins / stride, round);
    for (int s : stars) ASSERT_EQ(s, stars[0]) << "round " << round;
    EXPECT_LE(stars[0] / stride, round);
  });
  Report("during saves");
  EXPECT_TRUE(logs.empty());
}

TEST_F(SaveKillTest, HundredKillsDuringPlayOfEveryLevelAndEndlessRunLeaveOnlyWholeValues) {
  WarmUp();
  SaveStore::SetDataDirectory(dir.string());
  SaveStore::password = SaveStore::ComposePassword(deviceId);
  SaveStore::encode = true;
  logs.clear();
  KillRounds(100, 40000, [this](int round) { PlayForever(dir.string(), PlaySceneOfRound(round)); });
  Report("during play");
  // The game must really have reached play and saved, or the rounds showed nothing.
  EXPECT_GT(recordsSaved, 0);
  EXPECT_GT(winsSaved, 0);
}

TEST_F(SaveKillTest, HundredKillsDuringPlayWithBackgroundWritesLeaveOnlyWholeValues) {
  WarmUp();
  SaveStore::SetDataDirectory(dir.string());
  SaveStore::password = SaveStore::ComposePassword(deviceId);
  SaveStore::encode = true;
  logs.clear();
  KillRounds(100, 40000, [this](int round) {
    SaveStore::SetBackgroundWrites(true);
    PlayForever(dir.string(), PlaySceneOfRound(round));
  });
  Report("during play with background writes");
  EXPECT_GT(recordsSaved, 0);
  EXPECT_GT(winsSaved, 0);
}

// A run's end writes its record where no kill can take it: each round plays one of the
// endless runs (its saves by the background writer, as the program writes them) for up to
// half a minute, ends it, tells the parent the record it ended with, and plays on; the
// parent kills it as soon as it hears, and the file must hold that record.
TEST_F(SaveKillTest, KillsRightAfterAnEndlessRunEndsKeepItsRecord) {
  WarmUp();
  SaveStore::SetDataDirectory(dir.string());
  SaveStore::password = SaveStore::ComposePassword(deviceId);
  SaveStore::encode = true;
  logs.clear();
  constexpr int kRounds = 20;
  for (int round = 1; round <= kRounds && !HasFatalFailure(); ++round) {
    const int scene = SceneIndex::endlessJump + (round - 1) % 4;
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(told[0]);
      SaveStore::SetLogSink([](engine::LogLevel, const std::string&) {});
      SaveStore::SetBackgroundWrites(true);
      StartPlay(dir.string(), scene);
      for (int frame = 0; frame < 300 + round * 80; ++frame) engine::Engine::Get().Frame(1.0f / 60.0f);
      engine::FindFirst<Level>()->FinalLose();
      const int ended[2] = {Game::gameMode, static_cast<int>(std::min<long long>(Game::highestScore[Game::gameMode], INT_MAX))};
      if (write(told[1], ended, sizeof ended) != sizeof ended) _exit(1);
      for (;;) engine::Engine::Get().Frame(1.0f / 60.0f);
    }
    close(told[1]);
    int ended[2] = {-1, -1};
    const bool heard = read(told[0], ended, sizeof ended) == sizeof ended;
    kill(child, SIGKILL);
    close(told[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(heard) << "round " << round << ": the run never ended";
    ++kills;
    Check(round);
    ASSERT_GT(ended[1], 0) << "round " << round << ": the run beat no record";
    EXPECT_GE(lastRecords[ended[0]], ended[1]) << "round " << round << " (scene " << scene << ") lost its record";
  }
  Report("right after a run's end");
}

}  // namespace

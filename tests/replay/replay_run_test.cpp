// Recorded runs in the real game: a run started from the menus, as a player starts one, is
// recorded whole and plays back to the same final state, in a fresh process or in the one
// that played it, without touching the player's progress; the best run of a level is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/Replays.h"
#include "content/RunState.h"
#include "flow/game_scenes_fixture.h"
#include "state/Replay.h"

namespace {

using flow_test::kLevel1;
using flow_test::kNormalSelect;

class ReplayRunTest : public flow_test::GameScenesTest {
 protected:
  void SetUp() override {
    sceneOptions.autostart = true;  // the tap-to-start control is pressed when play waits
    GameScenesTest::SetUp();
  }

  // Level 1 from the level select, a while after the menu opened (its frames advance the
  // clock and may draw), played with the colour keys to its win; K is held through the load.
  std::string PlayLevelOneFromTheMenu() {
    Load(kNormalSelect);
    Step(37);
    engine::Input::Queue({engine::InputEventType::KeyDown, engine::KeyCode::K});
    engine::SceneManager::LoadScene(kLevel1);
    Step(2);
    return PlayWithColourKeys(60 * 60);
  }

  static void PlayToTheEnd() {
    while (content::StepReplay()) {
    }
  }
};

TEST_F(ReplayRunTest, ARunFromTheMenusPlaysBackToTheSameStateInAFreshProcess) {
  ASSERT_EQ(PlayLevelOneFromTheMenu().rfind("won score ", 0), 0u);
  const std::string outcome = content::DescribeOutcome(), hash = content::RunStateHash();
  const std::string state = content::DescribeRunState();
  Step();  // the frame after the result ends the recording
  ASSERT_NE(content::LastRun(), nullptr);
  EXPECT_EQ(content::LastRun()->outcome, outcome);
  EXPECT_EQ(content::LastRun()->scene, kLevel1);
  const std::string bytes = EncodeReplay(*content::LastRun());

  Restart();
  engine::Random::InitState(987654321);  // whatever the new process's generator holds
  Replay run;
  ASSERT_EQ(DecodeReplay(bytes, &run), ReplayRead::ok);
  ASSERT_TRUE(content::StartReplay(run));
  PlayToTheEnd();
  EXPECT_EQ(content::DescribeOutcome(), outcome);
  EXPECT_EQ(content::RunStateHash(), hash) << "replayed:\n" << content::DescribeRunState() << "played:\n" << state;
}

TEST_F(ReplayRunTest, WatchingTheRunAgainInTheSameProcessKeepsThePlayersProgress) {
  ASSERT_EQ(PlayLevelOneFromTheMenu().rfind("won score ", 0), 0u);
  const std::string hash = content::RunStateHash();
  Step(5);
  const int coins = Game::coins(), stars = Game::stars[1];
  const std::vector<long long> records = Game::highestScore;
  ASSERT_GT(coins, 0);
  SaveStore::Flush();
  const auto coinsFile = std::filesystem::path(dir) / "saveCoins";
  const auto savedAt = std::filesystem::last_write_time(coinsFile);

  const Replay run = *content::LastRun();
  ASSERT_TRUE(content::StartReplay(run));
  EXPECT_TRUE(content::ReplayPlaying());
  PlayToTheEnd();
  EXPECT_EQ(content::RunStateHash(), hash);
  content::EndReplay();
  SaveStore::Flush();
  EXPECT_EQ(Game::coins(), coins) << "the replay's win paid nothing";
  EXPECT_EQ(Game::stars[1], stars);
  EXPECT_EQ(Game::highestScore, records);
  EXPECT_EQ(std::filesystem::last_write_time(coinsFile), savedAt);
  EXPECT_EQ(content::LastRun()->outcome, run.outcome) << "a replay is not recorded again";
}

TEST_F(ReplayRunTest, TheBestRunOfALevelIsKeptAndOnlyABetterOneReplacesIt) {
  Replay none;
  EXPECT_FALSE(content::ReadBestRun(kLevel1, &none)) << "a data folder without best runs starts afresh";
  ASSERT_EQ(PlayLevelOneFromTheMenu().rfind("won score ", 0), 0u);
  Step();
  Replay kept;
  ASSERT_TRUE(content::ReadBestRun(kLevel1, &kept));
  EXPECT_EQ(kept.outcome, content::LastRun()->outcome);
  EXPECT_EQ(content::BestRunPath(kLevel1), dir.string() + "/replays/best-level-01.hbr");
  EXPECT_EQ(content::BestRunPath(5), dir.string() + "/replays/best-endless-jump.hbr");

  // A lost run of the same level keeps the won one.
  engine::SceneManager::LoadScene(kLevel1);
  Step(2);
  std::string outcome;
  for (int f = 0; f < 60 * 60 && outcome.rfind("lost", 0) != 0; ++f) {
    Step();
    outcome = content::DescribeOutcome();
    if (outcome.rfind("continue", 0) == 0) {
      TapAt(Find("No thanks"));
      outcome = content::DescribeOutcome();
    }
  }
  Step(2);
  ASSERT_EQ(content::LastRun()->outcome.rfind("lost", 0), 0u) << content::LastRun()->outcome;
  ASSERT_TRUE(content::ReadBestRun(kLevel1, &kept));
  EXPECT_EQ(kept.outcome.rfind("won", 0), 0u);

  // A damaged file counts as none: the next finished run takes its place.
  std::ofstream(content::BestRunPath(kLevel1), std::ios::trunc) << "HUERUN\r\n junk";
  EXPECT_FALSE(content::ReadBestRun(kLevel1, &kept));
  engine::SceneManager::LoadScene(kLevel1);
  Step(2);
  ASSERT_EQ(PlayWithColourKeys(60 * 60).rfind("won", 0), 0u);
  Step();
  EXPECT_TRUE(content::ReadBestRun(kLevel1, &kept));
}

TEST(ReplayOrderTest, AWinBeatsALossThenTheScoreThenTheShorterRun) {
  auto run = [](const char* outcome, long long score, size_t frames) {
    Replay r;
    r.outcome = outcome;
    r.score = score;
    r.frames.resize(frames);
    return r;
  };
  struct Case {
    Replay a, b;
    bool better;
  };
  const Case cases[] = {
      {run("won score 10", 10, 900), run("lost score 500", 500, 100), true},
      {run("lost score 500", 500, 100), run("won score 10", 10, 900), false},
      {run("lost score 501", 501, 100), run("lost score 500", 500, 10), true},
      {run("won score 40", 40, 600), run("won score 40", 40, 700), true},
      {run("won score 40", 40, 700), run("won score 40", 40, 700), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.a.BetterThan(c.b), c.better) << c.a.outcome << " over " << c.b.outcome << " " << c.a.frames.size();
}

}  // namespace

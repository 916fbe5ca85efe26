// The daily runs in the game's own endless scenes: the walls come from the date alone (the
// process's seed changes nothing, the next day changes them), and a daily run's score goes
// to the day's best, never to the free endless record, nor the other way round.
#include <string>

#include "content/scenes/Scenes.h"
#include "engine/core/Random.h"
#include "flow/NumberFormat.h"
#include "flow/game_scenes_fixture.h"
#include "menus/DailyButton.h"
#include "state/DailyRun.h"
#include "state/Mode.h"
#include "state/SaveStore.h"
#include "state/SceneIndex.h"

namespace {

using MyFunctions::Mode;

class DailyRunTest : public flow_test::GameScenesTest {
 protected:
  void SetUp() override {
    sceneOptions.autoplay = sceneOptions.autostart = true;
    GameScenesTest::SetUp();
  }

  // What a player would see of the walls after some seconds of a daily run, started as the
  // program's --daily does in a process seeded with `seed`: each wall's colour, frame and
  // place, and the score.
  std::string DailyWalls(int gameMode, const char* date, uint64_t seed, int frames = 900) {
    Restart();
    engine::Random::InitState(seed);
    DailyRun::SetToday(DailyRun::ParseDate(date));
    DailyRun::Begin(gameMode);
    Load(DailyRun::scene());
    Step(frames);
    std::string walls;
    for (Wall* w : engine::FindAll<Wall>()) {
      const engine::Vector3 p = w->transform()->position();
      walls += std::to_string(w->code()) + (w->hasFrame ? "f" : "") + "@" + std::to_string(static_cast<int>(p.x * 100)) +
               "," + std::to_string(static_cast<int>(p.y * 100)) + " ";
    }
    return walls + "| " + content::DescribeOutcome();
  }
};

TEST_F(DailyRunTest, WallsComeFromTheDateNotTheSeed) {
  for (int mode : {Mode::jump, Mode::inBox, Mode::cannon, Mode::fall}) {
    SCOPED_TRACE("game mode " + std::to_string(mode));
    const std::string first = DailyWalls(mode, "2027-01-04", 1);
    const std::string otherSeed = DailyWalls(mode, "2027-01-04", 987654321);
    const std::string nextDay = DailyWalls(mode, "2027-01-05", 1);
    EXPECT_EQ(first, otherSeed);
    EXPECT_NE(first, nextDay);
    // A free run of the same scene follows the process's seed, as it always has.
    Restart();
    engine::Random::InitState(987654321);
    Load(SceneIndex::endlessJump + mode - 1);
    EXPECT_FALSE(DailyRun::active());
  }
}

TEST_F(DailyRunTest, DailyScoreIsTheDaysBestAndLeavesTheFreeRecordAlone) {
  DailyRun::SetToday(DailyRun::ParseDate("2027-01-04"));
  Load(SceneIndex::endlessSelect);
  // Entered as a player does, from the endless select's daily entry.
  TapAt(FindButton("Daily Jump"));
  Step(2);
  ASSERT_EQ(Active(), SceneIndex::endlessJump);
  ASSERT_TRUE(DailyRun::active());
  Step(900);
  const long long dailyScore = Game::score;
  ASSERT_GT(dailyScore, 0);
  EXPECT_EQ(DailyRun::best(Mode::jump), dailyScore);
  EXPECT_EQ(Game::highestScore[Mode::jump], 0);
  Game::SaveRecordNow();
  EXPECT_EQ(SaveStore::LoadJson("saveHighestScore").status, SaveStore::ReadStatus::missing);

  // Back on the select, the run is over; a free run's record is its own.
  Load(SceneIndex::endlessSelect);
  EXPECT_FALSE(DailyRun::active());
  TapAt(FindButton("Jump"));
  Step(2);
  ASSERT_EQ(Active(), SceneIndex::endlessJump);
  Step(300);
  EXPECT_GT(Game::highestScore[Mode::jump], 0);
  EXPECT_LT(Game::score, dailyScore);
  EXPECT_EQ(DailyRun::best(Mode::jump), dailyScore);

  // After a restart both read back apart (written as the program's end writes what it
  // held back); the entry shows today's best and, the next day, nothing yet.
  Game::SaveRecordNow();
  Restart();
  DailyRun::SetToday(DailyRun::ParseDate("2027-01-04"));
  Load(SceneIndex::endlessSelect);
  auto label = [&](const char* name) { return FindButton(name)->transform()->GetChild(1)->gameObject()->GetComponent<engine::Text>()->text; };
  EXPECT_EQ(label("Daily Jump"), NumberFormat::N0(dailyScore));
  EXPECT_EQ(label("Daily Fall"), "0");
  DailyRun::SetToday(DailyRun::ParseDate("2027-01-05"));
  Load(SceneIndex::endlessSelect);
  EXPECT_EQ(label("Daily Jump"), "0");
}

}  // namespace

// An endless score past the largest int, in the real endless cannon (whose score grows
// fastest: it passes 2^31 after about 260,000 frames of auto-play, some 72 minutes). The
// score and the record go on whole, every label shows them as they are, and the save file
// keeps its 32-bit integer: the largest one.
#include <climits>
#include <string>

#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "flow/PauseMenu.h"
#include "flow/ScoreText.h"
#include "flow/WinLosePanel.h"
#include "playfield/play_fixture.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "state/SaveStore.h"
#include "state/SceneIndex.h"

namespace {

using play_test::PlayTest;

class EndlessScore : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    NumberFormat::OverrideThousandsSeparator(",");
  }
  void TearDown() override {
    NumberFormat::OverrideThousandsSeparator(std::nullopt);
    PlayTest::TearDown();
  }
  static std::string Label(engine::Component* c) { return c->GetComponent<engine::Text>()->text; }
};

TEST_F(EndlessScore, PassesTheLargestIntWholeOnScreenAndSavesTheLargestInt) {
  sceneOptions.autoplay = sceneOptions.autostart = true;
  LoadShipped(SceneIndex::endlessCannon);
  Step(600);  // the run is under way: its score step has grown
  ASSERT_TRUE(Game::started);
  // Hours into the run: a few contacts short of the largest int.
  Game::score = INT_MAX - 3;
  Game::highestScore[MyFunctions::Mode::cannon] = Game::score;
  ASSERT_GE(StepUntil([] { return Game::score > INT_MAX + 1000LL; }, 3000), 0) << "the score passes 2^31";
  const long long score = Game::score;

  EXPECT_EQ(Game::highestScore[MyFunctions::Mode::cannon], score) << "the record is kept whole";
  EXPECT_EQ(Label(engine::FindFirst<ScoreText>()), NumberFormat::N0(score));

  // The run ends, and its record is written; the result panel counts the whole score, titled
  // as a record, and the coins it pays stop at the largest balance.
  TheLevel()->FinalLose();
  ASSERT_TRUE(LoseShown());
  const std::vector<int> saved = SaveStore::Load("saveHighestScore", std::vector<int>{});
  ASSERT_EQ(saved.size(), 5u);
  EXPECT_EQ(saved[MyFunctions::Mode::cannon], INT_MAX) << "the file's integer stops at the largest";
  Step(600);
  WinLosePanel* panel = engine::FindFirst<WinLosePanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->transform()->GetChild(1)->gameObject()->GetComponent<engine::Text>()->text, NumberFormat::N0(score));
  EXPECT_EQ(panel->loseText->GetComponent<engine::Text>()->text, "Highest Score");
  EXPECT_EQ(Game::coins(), INT_MAX);
}

// An endless run beats its record on almost every hit; each save derives a key and waits for
// the disk, so the file takes the newest record once a minute of real time, and whole at a
// pause and at the run's end.
TEST_F(EndlessScore, ARecordBeatenOnEveryHitIsWrittenOnceAMinuteAndAtAPauseAndTheRunsEnd) {
  sceneOptions.autoplay = sceneOptions.autostart = true;
  LoadShipped(SceneIndex::endlessJump);
  const int mode = MyFunctions::Mode::jump;
  auto saved = [mode] { return static_cast<long long>(SaveStore::Load("saveHighestScore", std::vector<int>(5, 0))[mode]); };
  ASSERT_GE(StepUntil([mode] { return Game::highestScore[mode] > 0; }, 600), 0) << "the run beats its record";
  constexpr int minute = 60 * 60;  // frames
  // Sampled every half second over two and a half minutes: what the file held, and the
  // record as it stood a minute (and a sample) before.
  constexpr int kSample = 30;
  std::vector<long long> records;
  int beaten = 0, writes = 0;
  long long last = saved(), lastRecord = Game::highestScore[mode];
  for (int f = 0; f < minute * 5 / 2; f += kSample) {
    Step(kSample);
    beaten += Game::highestScore[mode] != lastRecord;
    lastRecord = Game::highestScore[mode];
    records.push_back(lastRecord);
    const long long now = saved();
    writes += now != last;
    last = now;
    const size_t lag = static_cast<size_t>(minute / kSample + 1);
    if (records.size() > lag) {
      ASSERT_GE(now, records[records.size() - 1 - lag]) << "a record held past a minute";
    }
    ASSERT_LE(now, lastRecord);
  }
  EXPECT_GT(beaten, 100);
  EXPECT_LE(writes, 3) << "the record is written at most once a minute";
  EXPECT_GE(writes, 2);

  auto* menu = engine::FindFirst<PauseMenu>();
  ASSERT_NE(menu, nullptr);
  Step(kSample);
  menu->Open();
  ASSERT_TRUE(menu->isOpen());
  EXPECT_EQ(saved(), Game::highestScore[mode]) << "a pause writes the record held back";
  menu->Resume();
  ASSERT_GE(StepUntil([&] { return Game::highestScore[mode] > saved(); }, 600), 0);
  TheLevel()->FinalLose();
  ASSERT_TRUE(LoseShown());
  EXPECT_EQ(saved(), Game::highestScore[mode]) << "the run's end writes it";
}

}  // namespace

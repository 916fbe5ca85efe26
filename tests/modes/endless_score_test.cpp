// An endless score past the largest int, in the real endless cannon (whose score grows
// fastest: it passes 2^31 after about 260,000 frames of auto-play, some 72 minutes). The
// score and the record go on whole, every label shows them as they are, and the save file
// keeps its 32-bit integer: the largest one.
#include <climits>
#include <string>

#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "flow/ScoreText.h"
#include "flow/WinLosePanel.h"
#include "playfield/play_fixture.h"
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
  SaveStore::Flush();
  const std::vector<int> saved = SaveStore::Load("saveHighestScore", std::vector<int>{});
  ASSERT_EQ(saved.size(), 5u);
  EXPECT_EQ(saved[MyFunctions::Mode::cannon], INT_MAX) << "the file's integer stops at the largest";
  EXPECT_EQ(Label(engine::FindFirst<ScoreText>()), NumberFormat::N0(score));

  // The run ends; the result panel counts the whole score, titled as a record, and the
  // coins it pays stop at the largest balance.
  TheLevel()->FinalLose();
  ASSERT_TRUE(LoseShown());
  Step(600);
  WinLosePanel* panel = engine::FindFirst<WinLosePanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->transform()->GetChild(1)->gameObject()->GetComponent<engine::Text>()->text, NumberFormat::N0(score));
  EXPECT_EQ(panel->loseText->GetComponent<engine::Text>()->text, "Highest Score");
  EXPECT_EQ(Game::coins(), INT_MAX);
}

}  // namespace

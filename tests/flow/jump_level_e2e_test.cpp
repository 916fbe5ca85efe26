// A whole run of level 1 (jump mode) in the real scene, played by scripted input through
// the interface: the first landing loses, the continue is bought with the offline service's
// rewarded video, the run plays on to the win, the tally finishes, the multiplier video is
// watched, and the return to the level select passes through an interstitial.
#include <cstdlib>

#include "flow/game_scenes_fixture.h"

namespace flow_test {
namespace {

constexpr int kFrameBudget = 60 * 120;  // two minutes of play is plenty for level 1

class JumpLevelRunTest : public GameScenesTest {
 protected:
  void SetUp() override {
    sceneOptions.ads = "ready";
    GameScenesTest::SetUp();
  }

  std::string Outcome() { return content::DescribeOutcome(); }
};

TEST_F(JumpLevelRunTest, LoseContinueWinMultiplyAndReturnThroughAnInterstitial) {
  if (!content::HasPlayScene(kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  Game::coins(250);
  Load(kLevel1);
  ASSERT_EQ(Active(), kLevel1);
  ASSERT_TRUE(TapToStartShown());
  TapAt(Find("TapToStart"));
  EXPECT_EQ(engine::Time::timeScale, 1.0f);

  // The white ball lands on a coloured wall: the continue offer.
  ASSERT_TRUE(StepUntil([this] { return Outcome().rfind("continue", 0) == 0; }, kFrameBudget)) << Outcome();
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  Step(30);  // the panel slides in
  TapAt(Find("Watch video"));
  EXPECT_TRUE(engine::ads::Advertisement::service().isShowing() || Game::started);
  ASSERT_TRUE(StepUntil([] { return TapToStartShown(); }, 120)) << "the video paid the continue";
  EXPECT_TRUE(Game::started);
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  TapAt(Find("TapToStart"));

  // Play on, matching every wall, to the win.
  bool won = false;
  for (int f = 0; f < kFrameBudget && !won; ++f) {
    MatchTheTarget();
    Step();
    std::string o = Outcome();
    ASSERT_NE(o.rfind("lost", 0), 0u) << "the scripted player never misses";
    won = o.rfind("won", 0) == 0;
  }
  ASSERT_TRUE(won) << Outcome();
  const long long score = Game::score;
  EXPECT_GT(score, 0);

  // The tally counts to the end while play stays frozen.
  ASSERT_TRUE(StepUntil([] { return Game::tempTotal == Game::newTotal && Game::tempCoins == Game::newCoins &&
                                    Game::newTotal > 0 && InGameCanvas::isHeaderOutAnimationFinished; },
                        600));
  Step(30);
  const int earned = Level::levelCoins + score;
  EXPECT_EQ(PanelLabel(0, 1), NumberFormat::N0(static_cast<long long>(score)));
  EXPECT_EQ(PanelLabel(0, 3), NumberFormat::N0(static_cast<long long>(250 + earned)));
  EXPECT_EQ(SavedCoins(), 250 + earned);

  // The multiplier video, once.
  const int m = Panel(0)->multiplier;
  TapAt(Find("MultiplierOffer"));
  Step(2);
  EXPECT_FALSE(Find("MultiplierOffer")->activeSelf());
  ASSERT_TRUE(StepUntil([] { return Game::tempTotal == Game::newTotal && Game::tempCoins == Game::newCoins; }, 600));
  Step(5);
  const std::string shownTotal = PanelLabel(0, 3);
  EXPECT_EQ(shownTotal, NumberFormat::N0(static_cast<long long>(250 + earned * m)));

  // Back to the level select through the interstitial.
  AdManager::counterAds = 4;
  TapAt(Find("Select"));
  EXPECT_EQ(AdManager::counterAds, 0) << "an interstitial was chosen";
  EXPECT_TRUE(engine::ads::Advertisement::service().isShowing()) << "and shown before the scene changes";
  EXPECT_EQ(Active(), kLevel1);
  ASSERT_TRUE(StepUntil([this] { return Active() == kNormalSelect; }, 120));
  EXPECT_EQ(Game::coins(), 250 + earned * m);
  EXPECT_EQ(NumberFormat::N0(static_cast<long long>(SavedCoins())), shownTotal)
      << "the saved balance is what the screen showed";
}

}  // namespace
}  // namespace flow_test

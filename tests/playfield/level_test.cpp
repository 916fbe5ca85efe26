// The Level on real play scenes: the prize and score step by build index and colour mode,
// the endless presets, the camera by game mode, colour dealing by colour mode and the
// button reshuffle of the swapping mode.
#include <map>

#include "engine/app/Application.h"
#include "playfield/play_fixture.h"
#include "state/Mode.h"

namespace {

using play_test::JumpLevel;
using play_test::PlayTest;

// Loads small jump levels through the fixture and checks what Level computes from the build index,
// the level data and the statics in Game. Statics set before LoadJson are seen by the start-up
// code, which LoadJson runs in its second frame; statics set after it affect later calls such as
// RandomSelector and ChangeWallsColors, so one loaded scene can serve several colour modes. Prize
// holds one row of the parameterised test: the inputs first, then the values expected once the
// scene has started.
struct Prize {
  int buildIndex;
  int gameMode;
  bool isEndless;
  int colorMode;  // chosen before the scene loads (endless scenes force 1)
  int levelCoins;
  int scoreIncrement;
  bool cameraFollows;
};

class LevelPrize : public PlayTest, public ::testing::WithParamInterface<Prize> {};

// The colour mode has to be set before the load, because start-up prices the run. An endless row
// shows the override: build index 5 goes in with mode 3 and must come out with mode 1. StartPlay
// is not called, so the time scale is still 0 at the end.
TEST_P(LevelPrize, StartUpPricesTheRunAndPointsTheCamera) {
  const Prize p = GetParam();
  Game::colorMode = p.colorMode;
  LoadJson(p.buildIndex,
           JumpLevel("\"isEndless\": " + std::string(p.isEndless ? "true" : "false") + ", \"noOfHits\": 4", "",
                     p.gameMode));
  EXPECT_EQ(Level::levelCoins, p.levelCoins);
  EXPECT_EQ(Game::scoreIncrement, p.scoreIncrement);
  EXPECT_EQ(Game::gameMode, p.gameMode);
  if (p.isEndless) {
    EXPECT_EQ(Game::colorMode, 1);
  }
  ASSERT_NE(Follow(), nullptr);
  EXPECT_EQ(Follow()->Follow() != nullptr, p.cameraFollows);
  if (p.cameraFollows) {
    EXPECT_EQ(Follow()->Follow(), TheBall()->transform());
  }
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  EXPECT_EQ(AdManager::counterAds, 1);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedValues, LevelPrize,
    ::testing::Values(Prize{9, 1, false, 1, 65, 5, true},      // level 1, three colours
                      Prize{20, 1, false, 3, 690, 21, true},   // level 12, six colours
                      Prize{92, 1, false, 4, 5240, 84, true},  // level 84, swapping
                      Prize{5, 1, true, 3, 5, 5, true},        // endless jump
                      Prize{6, 2, true, 2, 20, 5, false},      // endless in-box
                      Prize{7, 3, true, 4, 35, 5, false},      // endless cannon: no camera target
                      Prize{8, 4, true, 1, 50, 5, true},       // endless fall
                      Prize{12, 4, false, 1, 110, 5, true}));  // a fall level follows the ball

// The default layout has five walls and noOfHits is 4, so the two sources give different answers.
// Changing gameMode on the live Level is enough to switch from 5 to 4, because the mode is looked
// up at each call.
TEST_F(PlayTest, RemainingHitsCountsWallsExceptInFallMode) {
  LoadJson(12, JumpLevel("\"noOfHits\": 4"));
  EXPECT_EQ(TheLevel()->remainingHits(), 5);
  TheLevel()->gameMode = 4;
  EXPECT_EQ(TheLevel()->remainingHits(), 4);
}

TEST_F(PlayTest, EnablingTheLevelResetsTheLiveWallCount) {
  // A stale count from an earlier scene. Adding the five new walls to it without a reset would
  // give 22.
  Wall::counter = 17;
  LoadJson(9, JumpLevel());
  EXPECT_EQ(Wall::counter, 5);
}

TEST_F(PlayTest, FourColourModeDealsRedYellowBlueAndPurpleEvenly) {
  LoadJson(9, JumpLevel());
  Game::colorMode = MyFunctions::Mode::colors4;
  std::map<int, int> counts;
  constexpr int kDraws = 8000;
  for (int i = 0; i < kDraws; ++i) counts[TheLevel()->RandomSelector()]++;
  // Checked before the loop below, since counts[code] would insert a missing code with a zero.
  // Four distinct keys also prove that no code other than the listed ones was dealt.
  ASSERT_EQ(counts.size(), 4u);
  for (int code : {0, 1, 2, 4}) {
    // An even deal gives 2000 draws per code, and the tolerance is 200. That is about five
    // standard deviations for 8000 draws, so chance alone hardly ever fails it.
    EXPECT_NEAR(counts[code], kDraws / 4, kDraws / 4 * 0.1) << "code " << code;
  }
}

TEST_F(PlayTest, ColourModesDealTheirCodes) {
  LoadJson(9, JumpLevel());
  struct Case {
    int colorMode, maxCode;
  };
  // As many distinct codes as maxCode + 1, with maxCode the highest, means the range from 0 has no
  // gaps. Four-colour mode cannot use this check: its codes 0, 1, 2 and 4 make four keys with a
  // highest of 4.
  for (Case c : {Case{1, 2}, Case{3, 5}, Case{4, 5}}) {
    Game::colorMode = c.colorMode;
    std::map<int, int> counts;
    for (int i = 0; i < 3000; ++i) counts[TheLevel()->RandomSelector()]++;
    EXPECT_EQ(static_cast<int>(counts.size()), c.maxCode + 1) << "colour mode " << c.colorMode;
    EXPECT_EQ(counts.rbegin()->first, c.maxCode);
  }
}

TEST_F(PlayTest, UnknownColourModeLogsAndFallsBackToPrimaries) {
  LoadJson(9, JumpLevel());
  Game::colorMode = 7;
  // Empties the log so that the message found at the end must come from these draws and not from
  // loading the scene.
  engine::Debug::ClearEntries();
  for (int i = 0; i < 50; ++i) {
    int code = TheLevel()->RandomSelector();
    EXPECT_GE(code, 0);
    EXPECT_LE(code, 2);
  }
  EXPECT_TRUE(engine::Debug::Contains("Select Color Mode"));
}

TEST_F(PlayTest, SwappingModeReshufflesButtonCodesWithTheWalls) {
  LoadJson(9, JumpLevel());
  auto codes = [] {
    std::vector<int> out;
    for (ColorButton* b : Buttons()) out.push_back(b->code());
    return out;
  };
  const std::vector<int> start = codes();
  // Besides fixing the starting order, this makes start usable as the sorted reference for the
  // permutation check below.
  ASSERT_EQ(start, (std::vector<int>{0, 1, 2}));
  for (int mode : {1, 2, 3}) {
    Game::colorMode = mode;
    for (int i = 0; i < 20; ++i) TheLevel()->ChangeWallsColors();
    EXPECT_EQ(codes(), start) << "colour mode " << mode;
  }
  Game::colorMode = MyFunctions::Mode::colors6Swap;
  // A single shuffle may land on the starting order again, so the test asks for a change at least
  // once in 20 rounds, while each round must still hold the codes 0, 1 and 2 exactly once.
  bool changed = false;
  for (int i = 0; i < 20; ++i) {
    TheLevel()->ChangeWallsColors();
    std::vector<int> now = codes();
    changed = changed || now != start;
    std::vector<int> sorted = now;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, start);
    // Each sprite follows its code.
    for (ColorButton* b : Buttons())
      EXPECT_EQ(b->GetComponent<engine::SpriteRenderer>()->sprite, b->buttonSprites[b->code()]);
  }
  EXPECT_TRUE(changed);
}

TEST_F(PlayTest, RecolouringSkipsDestroyedWalls) {
  LoadJson(9, JumpLevel());
  engine::Destroy(WallNamed("Wall 2")->gameObject());
  // Destroy takes effect during the frame, so the step is needed before the reference in walls
  // reports missing. The entry itself stays in the list, which is why recolouring has to skip it.
  Step();
  ASSERT_TRUE(TheLevel()->walls[2].missing());
  TheLevel()->ChangeWallsColors();  // must not touch the missing entry
  for (auto& w : TheLevel()->walls) {
    if (w) {
      EXPECT_LE(w->code(), 2);
    }
  }
}

}  // namespace

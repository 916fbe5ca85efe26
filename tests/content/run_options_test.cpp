// The command-line hooks as a play scene applies them: --autoplay turns on the surviving
// Game's auto-play, and a numbered level opened directly counts as the level last opened,
// so a win records its stars.
#include "playfield/play_fixture.h"

namespace {

using play_test::PlayTest;

TEST_F(PlayTest, AutoplayOptionTurnsOnTheGamesAutoPlay) {
  sceneOptions.autoplay = sceneOptions.autostart = true;
  LoadShipped(9);
  ASSERT_NE(engine::FindFirst<Game>(), nullptr);
  EXPECT_TRUE(engine::FindFirst<Game>()->autoPlay);
}

TEST_F(PlayTest, WithoutTheOptionAutoPlayStaysOff) {
  LoadShipped(9);
  EXPECT_FALSE(engine::FindFirst<Game>()->autoPlay);
}

TEST_F(PlayTest, OpeningALevelDirectlyRecordsItsStarsOnAWin) {
  LoadShipped(12);
  EXPECT_EQ(Game::currentLevel(), 4);
  SetAutoPlay(true);
  StartPlay();
  ASSERT_GE(StepUntil([] { return WinShown(); }, 20000), 0);
  EXPECT_EQ(Game::stars[4], 1);
}

TEST_F(PlayTest, EndlessScenesLeaveTheCurrentLevelAlone) {
  Game::currentLevel(7);
  LoadShipped(5);
  EXPECT_EQ(Game::currentLevel(), 7);
}

}  // namespace

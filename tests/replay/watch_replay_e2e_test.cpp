// Watching a run again in the game: the result screen's "Watch replay" and the select
// screens' best runs play the run in its real scene, at 1x, 2x or 4x, paused and left by the
// player's keys or taps (which never reach the run), showing what the run's player pressed.
#include <gtest/gtest.h>

#include "content/Replays.h"
#include "content/RunState.h"
#include "menus/ReplayControls.h"
#include "menus/menu_fixture.h"
#include "state/SceneIndex.h"

namespace {

using engine::InputEventType;
using engine::KeyCode;

class WatchReplayTest : public menus_test::MenuTest {
 protected:
  void SetUp() override {
    sceneOptions.autostart = true;  // the tap-to-start control is pressed when play waits
    MenuTest::SetUp();
  }

  // A frame as the program runs it: the replay's when one is on, else the game's own.
  void Show(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      if (!content::PlayReplayFrame()) Step();
  }
  void PlayerKey(KeyCode key) {
    engine::Input::Queue({InputEventType::KeyDown, key});
    Show();
    engine::Input::Queue({InputEventType::KeyUp, key});
    Show();
  }
  void PlayerTap(engine::GameObject* control) {
    ASSERT_NE(control, nullptr);
    const engine::Vector2 at = engine::ShownPosition(control->transform());
    engine::Input::Queue({InputEventType::PointerDown, KeyCode::None, 1, at});
    Show();
    engine::Input::Queue({InputEventType::PointerUp, KeyCode::None, 1, at});
    Show();
  }
  static ReplayControls* Controls() { return engine::FindFirst<ReplayControls>(); }

  // Level 1 from the level select, won with the colour keys; the result screen then.
  void WinLevelOne() {
    Load(SceneIndex::normalSelect);
    Step(30);
    if (HintShown()) Key(KeyCode::Down);  // the first visit's card goes
    TapAt(Find("Level 01"));
    ASSERT_TRUE(StepUntil([] { return Active() == SceneIndex::firstLevel; }, 120));
    ASSERT_EQ(PlayWithColourKeys(60 * 120).rfind("won", 0), 0u);
    ASSERT_TRUE(StepUntil([] { return InGameCanvas::isHeaderOutAnimationFinished; }, 600));
    Step(60);
  }
};

TEST_F(WatchReplayTest, TheResultScreenPlaysTheRunAgainAtTheSpeedsAndPausesThePlayerChooses) {
  ASSERT_NO_FATAL_FAILURE(WinLevelOne());
  const std::string outcome = content::LastRun()->outcome;
  const size_t frames = content::LastRun()->frames.size();
  const int coins = Game::coins();
  engine::GameObject* watch = Find("Watch replay");
  ASSERT_NE(watch, nullptr);
  ASSERT_TRUE(watch->activeInHierarchy());

  TapAt(watch);
  Show();
  ASSERT_TRUE(content::ReplayPlaying());
  ASSERT_NE(Controls(), nullptr);
  EXPECT_EQ(Active(), SceneIndex::firstLevel);
  size_t played = content::ReplayFramesPlayed();
  Show(10);
  EXPECT_EQ(content::ReplayFramesPlayed(), played + 10) << "1x: a run frame a frame shown";

  PlayerKey(KeyCode::Alpha2);  // the keyboard
  played = content::ReplayFramesPlayed();
  Show(10);
  EXPECT_EQ(content::ReplayFramesPlayed(), played + 20) << "2x";
  PlayerTap(Find("Replay 4x"));  // a finger or the mouse
  played = content::ReplayFramesPlayed();
  Show(10);
  EXPECT_EQ(content::ReplayFramesPlayed(), played + 40) << "4x";
  PlayerKey(KeyCode::Space);
  played = content::ReplayFramesPlayed();
  Show(10);
  EXPECT_EQ(content::ReplayFramesPlayed(), played) << "paused";
  PlayerTap(Find("Replay pause"));
  EXPECT_FALSE(Controls()->paused);

  // The run's own presses show while it plays; the player's J (a colour key) reaches no one.
  bool pressesShown = false;
  engine::Input::Queue({InputEventType::KeyDown, KeyCode::J});
  for (int i = 0; i < 60 * 600 && !Controls()->ended; ++i) {
    Show();
    pressesShown = pressesShown || Controls()->pressedLabel->text.rfind("Pressed: ", 0) == 0;
  }
  EXPECT_TRUE(pressesShown);
  EXPECT_EQ(content::ReplayFramesPlayed(), frames);
  EXPECT_EQ(content::DescribeOutcome(), outcome) << "the same run, to its end";
  EXPECT_EQ(Controls()->stateLabel->text, "Replay over");

  PlayerKey(KeyCode::Escape);
  Show(3);
  EXPECT_FALSE(content::ReplayPlaying());
  EXPECT_EQ(Active(), SceneIndex::normalSelect) << "back where the run's own kind is chosen";
  EXPECT_EQ(Controls(), nullptr);
  EXPECT_EQ(Game::coins(), coins) << "watching paid nothing";

  // The level select now offers the best run of level 1, and plays it.
  Step(5);
  engine::GameObject* best = Find("Best run");
  ASSERT_NE(best, nullptr);
  ASSERT_TRUE(best->activeInHierarchy());
  EXPECT_EQ(Label(best), "Watch best run of 01");
  TapAt(best);
  Show();
  EXPECT_TRUE(content::ReplayPlaying());
  EXPECT_EQ(Active(), SceneIndex::firstLevel);
}

TEST_F(WatchReplayTest, TheEndlessSelectOffersEachModesBestRunOnceOneIsKept) {
  Load(SceneIndex::endlessSelect);
  Step(5);
  ASSERT_NE(Find("Best run Jump"), nullptr);
  EXPECT_FALSE(Find("Best run Jump")->activeInHierarchy()) << "a fresh data folder keeps none";
  engine::SceneManager::LoadScene(SceneIndex::endlessJump);
  Step(2);
  for (int f = 0; f < 60 * 120 && content::DescribeOutcome().rfind("lost", 0) != 0; ++f) {
    Step();
    if (content::DescribeOutcome().rfind("continue", 0) == 0) TapAt(Find("No thanks"));
  }
  ASSERT_EQ(content::DescribeOutcome().rfind("lost", 0), 0u);
  Step(2);
  Load(SceneIndex::endlessSelect);
  Step(5);
  engine::GameObject* best = Find("Best run Jump");
  ASSERT_NE(best, nullptr);
  EXPECT_TRUE(best->activeInHierarchy());
  EXPECT_FALSE(Find("Best run Cannon")->activeInHierarchy());
  TapAt(best);
  Show();
  ASSERT_TRUE(content::ReplayPlaying());
  EXPECT_EQ(Active(), SceneIndex::endlessJump);
  for (int i = 0; i < 60 * 600 && !Controls()->ended; ++i) Show();
  EXPECT_EQ(content::DescribeOutcome(), content::LastRun()->outcome);
  PlayerTap(Find("Replay exit"));
  Show(2);
  EXPECT_EQ(Active(), SceneIndex::endlessSelect);
}

}  // namespace

// The play experience of a new player, in the real scenes through the real interface: a
// mouse-only player mixing every colour by taps and winning a level in six colours, the way
// on from a first win, leaving a run from its pause menu, and the video offers that cannot
// pay or cannot play.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "content/Assets.h"
#include "engine/app/InputScript.h"
#include "engine/render/Render.h"
#include "flow/MixHint.h"
#include "flow/PauseMenu.h"
#include "flow/inGameSlider.h"
#include "flow/scene_fixture.h"
#include "menus/LevelButton.h"
#include "playfield/Ball.h"
#include "playfield/ColorButton.h"
#include "playfield/TapMix.h"
#include "playfield/Wall.h"
#include "state/Mode.h"
#include "state/SceneIndex.h"

namespace flow_test {
namespace {

constexpr int kFrameBudget = 60 * 180;  // three minutes of play

class PlayExperienceTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::SceneManager::ClearRegistry();
    sceneOptions.ads = "ready";
    content::RegisterScenes(sceneOptions);
  }

  // Runs a script of input lines from the next frame on (its frame numbers count from 1 =
  // the next frame) to its end.
  void Play(const std::string& lines) {
    const uint64_t base = engine::Time::frameCount;
    std::ostringstream text;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      uint64_t frame = 0;
      words >> frame;
      text << base + frame << words.rdbuf() << "\n";
    }
    std::string error;
    std::optional<engine::InputScript> script = engine::InputScript::Parse(text.str(), &error);
    ASSERT_TRUE(script) << error;
    while (engine::Time::frameCount <= script->lastFrame()) {
      script->ApplyFrame(engine::Time::frameCount + 1);
      Step();
    }
  }
  // The mouse clicks a canvas point.
  void ClickAt(engine::Vector2 p) {
    std::ostringstream s;
    s << "1 pointer down 0 " << p.x << " " << p.y << "\n2 pointer up 0 " << p.x << " " << p.y << "\n";
    Play(s.str());
  }
  void Click(const std::string& control) {
    engine::GameObject* go = Find(control);
    ASSERT_NE(go, nullptr) << control;
    ASSERT_TRUE(go->activeInHierarchy()) << control;
    engine::Vector3 p = go->transform()->position();
    ClickAt({p.x, p.y});
  }
  void ClickColour(int code) {
    for (ColorButton* b : engine::FindAll<ColorButton>())
      if (b->code() == code) {
        ClickAt(engine::Camera::main()->WorldToCanvas(engine::Vector2(b->transform()->position())));
        Step();  // a moment to move the mouse on
        return;
      }
    ADD_FAILURE() << "no button of code " << code;
  }

  static Ball* TheBall() { return engine::FindFirst<Ball>(); }
  static int TargetCode() {
    Level* level = TheLevel();
    if (!level || level->wallSelect < 0 || level->wallSelect >= static_cast<int>(level->walls.size())) return -1;
    Wall* w = level->walls[level->wallSelect].get();
    return w ? w->code() : -1;
  }
  std::string Outcome() { return content::DescribeOutcome(); }

  // The mouse-only player: while the ball flies at a wall of another colour, click the
  // buttons that make the wall's colour, one after the other. Records every colour made.
  void MatchByClicks(std::set<int>& made) {
    Ball* ball = TheBall();
    const int target = TargetCode();
    if (!ball || target < 0 || !Game::started || engine::Time::timeScale <= 0 || ball->code() == target) return;
    auto [a, b] = MixHint::PartsOf(target);
    if (a < 0) {
      ClickColour(target);
      if (TheBall()->code() != target) ClickColour(target);  // it joined an open mix: again starts anew
    } else {
      ClickColour(a);
      ClickColour(b);
    }
    if (TheBall()) made.insert(TheBall()->code());
  }
  // The mouse-only player plays the started run to its end; true when it is won. A run
  // that asks for a continue or is lost fails the test: this player never misses.
  bool WinByClicks(std::set<int>& made, const std::function<void()>& eachFrame = {}) {
    for (int f = 0; f < kFrameBudget; ++f) {
      if (eachFrame) eachFrame();
      MatchByClicks(made);
      Step();
      const std::string o = Outcome();
      if (o.rfind("continue", 0) == 0 || o.rfind("lost", 0) == 0) {
        ADD_FAILURE() << "the mouse player missed: " << o;
        return false;
      }
      if (o.rfind("won", 0) == 0) return true;
    }
    return false;
  }
};

TEST_F(PlayExperienceTest, AMouseOnlyPlayerMixesEveryColourAndWinsInSixColours) {
  if (!content::HasPlayScene(kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  Game::colorMode = MyFunctions::Mode::colors6;
  Load(kLevel1);
  ASSERT_EQ(Active(), kLevel1);
  ASSERT_TRUE(TapToStartShown());

  // Before the start: white, the three primaries at once, made by three clicks.
  std::set<int> made;
  Click("TapToStart");
  ASSERT_EQ(engine::Time::timeScale, 1.0f);
  for (int code : {0, 1, 2}) ClickColour(code);
  made.insert(TheBall()->code());
  EXPECT_EQ(TheBall()->code(), 6);

  // Each mixed colour is taught once, with the buttons that make it, as it first shows.
  auto* hint = engine::FindFirst<MixHint>();
  ASSERT_NE(hint, nullptr);
  std::vector<int> taught;
  const bool won = WinByClicks(made, [&] {
    if (int c = hint->shownCode(); c >= 0 && (taught.empty() || taught.back() != c)) {
      taught.push_back(c);
      const auto [a, b] = MixHint::PartsOf(c);
      const std::map<int, std::string> titles = {
          {3, "Orange = red + yellow"}, {4, "Purple = red + blue"}, {5, "Green = yellow + blue"}};
      EXPECT_EQ(hint->title->text, titles.at(c));
      EXPECT_TRUE(Find("MixHint")->activeSelf());
      EXPECT_EQ(hint->first->sprite, content::Assets::Get().buttonSprites[a]);
      EXPECT_EQ(hint->second->sprite, content::Assets::Get().buttonSprites[b]);
    }
  });
  ASSERT_TRUE(won) << Outcome();
  EXPECT_EQ(Game::stars[1], MyFunctions::Mode::colors6);
  for (int code : {3, 4, 5, 6}) EXPECT_TRUE(made.count(code)) << "made colour " << code;
  EXPECT_FALSE(taught.empty());
  for (int c : taught) EXPECT_EQ(std::count(taught.begin(), taught.end(), c), 1) << "taught twice: " << c;
}

// While "Tap to start" waits, the first press of a colour button, a mouse click through the
// prompt or its key, both starts the run and colours the ball; the button is let go with
// the press, back at its size.
TEST_F(PlayExperienceTest, AColourPressDuringTapToStartStartsTheRunAndColoursTheBall) {
  if (!content::HasPlayScene(kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  struct Case {
    const char* way;
    int code;
    bool byKey;
  };
  for (const Case c : {Case{"a click", 1, false}, Case{"its key", 0, true}}) {
    SCOPED_TRACE(c.way);
    Load(kLevel1);
    ASSERT_TRUE(TapToStartShown());
    ColorButton* button = nullptr;
    for (ColorButton* b : engine::FindAll<ColorButton>())
      if (b->code() == c.code) button = b;
    ASSERT_NE(button, nullptr);
    const engine::Vector3 size = button->transform()->localScale();
    if (c.byKey) {
      const std::string key = engine::KeyName(button->GetComponent<engine::Button>()->keys.front());
      Play("1 key down " + key + "\n2 key up " + key + "\n");
    } else {
      ClickColour(c.code);
    }
    EXPECT_FALSE(TapToStartShown());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(TheBall()->code(), c.code);
    EXPECT_FALSE(button->GetComponent<engine::Button>()->isHeld());
    EXPECT_EQ(button->transform()->localScale(), size);
  }
}

// A fall level's bar counts breaks (a wall destroyed or a frame broken), not the bounces
// that score: a wide wall's first bounce scores and only frames it. The caption under the bar
// says what it counts, and keeps count as the run goes; a jump level's bar needs none.
TEST_F(PlayExperienceTest, AFallLevelsBarSaysWhatItCounts) {
  if (!content::HasPlayScene(SceneIndex::firstLevel + 36)) GTEST_SKIP() << "level 37 has no data yet";
  sceneOptions.autoplay = true;
  sceneOptions.autostart = true;
  engine::SceneManager::ClearRegistry();
  content::RegisterScenes(sceneOptions);
  auto caption = [] { return Find("Progress caption")->GetComponent<engine::Text>()->text; };

  Load(SceneIndex::firstLevel + 36);  // level 37, in fall mode
  const int all = TheLevel()->noOfHits;
  ASSERT_GT(all, 1);
  EXPECT_EQ(caption(), std::to_string(all) + " walls or frames to break");
  ASSERT_TRUE(StepUntil([&] { return TheLevel()->noOfHits < all; }, 60 * 30)) << "the autoplayer breaks something";
  Step();
  EXPECT_EQ(caption(), inGameSlider::Caption(TheLevel()->noOfHits));
  EXPECT_EQ(inGameSlider::Caption(1), "1 wall or frame to break");
  EXPECT_EQ(inGameSlider::Caption(0), "") << "nothing left: the win says the rest";

  Load(SceneIndex::firstLevel);
  EXPECT_EQ(caption(), "");
}

// The hint keeps which walls have a mix to teach; a wall whose colour turns into an
// untaught mix while nothing else in the scenes changes is taught on the next frame.
TEST_F(PlayExperienceTest, AWallTurningToAnUntaughtMixIsTaughtOnTheNextFrame) {
  if (!content::HasPlayScene(kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  Game::colorMode = MyFunctions::Mode::colors3;  // the walls start in primaries: nothing to teach
  Load(kLevel1);
  Click("TapToStart");
  Step(2);
  ASSERT_TRUE(Game::started);
  auto* hint = engine::FindFirst<MixHint>();
  engine::Camera* camera = engine::Camera::main();
  ASSERT_TRUE(hint && camera);
  EXPECT_EQ(hint->shownCode(), -1);
  Wall* shown = nullptr;
  for (Wall* w : engine::FindAll<Wall>()) {
    const engine::Vector3 p = w->transform()->position();
    const engine::Vector2 c = camera->WorldToCanvas({p.x, p.y});
    if (c.x > 0 && c.x < engine::Canvas::kWidth && c.y > 0 && c.y < engine::Canvas::kHeight) shown = w;
  }
  ASSERT_NE(shown, nullptr);
  Step();
  EXPECT_EQ(hint->shownCode(), -1);
  shown->code(4);  // purple
  Step();
  EXPECT_EQ(hint->shownCode(), 4);
}

TEST_F(PlayExperienceTest, NextLevelOpensLevelTwoAfterAFirstWinOfLevelOne) {
  if (!content::HasPlayScene(kLevel2)) GTEST_SKIP() << "level 2 has no data yet";
  Load(kLevel1);
  ASSERT_EQ(Game::stars[1], 0) << "a first win";
  Click("TapToStart");
  std::set<int> made;
  ASSERT_TRUE(WinByClicks(made)) << Outcome();
  Step(2);
  ASSERT_TRUE(Find("Next level")->activeInHierarchy());
  Click("Next level");
  ASSERT_TRUE(StepUntil([] { return Active() == kLevel2; }, 120));
  EXPECT_EQ(Game::currentLevel(), 2) << "the select screen opens on the level played";

  // Won in six colours, level 2 does not open level 3 there: level 3 was never won in three.
  Game::colorMode = MyFunctions::Mode::colors6;
  Click("TapToStart");
  Ui()->ActiveWinScreen();
  Step(2);
  EXPECT_FALSE(Find("Next level")->activeInHierarchy());
  EXPECT_TRUE(Find("Replay")->activeInHierarchy());
}

TEST_F(PlayExperienceTest, EscapeInALevelOpensThePauseMenuAndLevelsLeavesWithNothingChanged) {
  Game::coins(120);
  Load(kLevel1);
  Click("TapToStart");
  Step(20);  // the ball is on its way
  const std::vector<int> stars = Game::stars;
  Play("1 key down Escape\n2 key up Escape\n");
  ASSERT_TRUE(engine::FindFirst<PauseMenu>()->isOpen());
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  // The colour buttons take no press while paused, from the mouse or the keys.
  const int code = TheBall()->code();
  ClickColour(code == 0 ? 1 : 0);
  Play("1 key down J\n2 key up J\n3 key down L\n4 key up L\n");
  EXPECT_EQ(TheBall()->code(), code);
  Click("Levels");
  ASSERT_TRUE(StepUntil([] { return Active() == kNormalSelect; }, 120));
  EXPECT_EQ(Game::coins(), 120);
  EXPECT_EQ(SavedCoins(), 120);
  EXPECT_EQ(Game::stars, stars);
}

// From the result screens and from the pause menu the select screen comes back on the page
// of the level just played, with that level's tile marked and the keyboard's focus on it.
TEST_F(PlayExperienceTest, SelectOpensOnTheLevelJustPlayedAndMarksIt) {
  enum class Way { win, loss, pauseMenu };
  struct Case {
    const char* what;
    Way way;
    int level;
  };
  Load(kHome);  // the game has read its progress: what follows stays
  for (int n = 1; n < 30; ++n) Game::stars[n] = MyFunctions::Mode::colors3;
  for (const Case c : {Case{"a win", Way::win, 14}, Case{"a loss", Way::loss, 3},
                       Case{"Levels from the pause menu", Way::pauseMenu, 27}}) {
    SCOPED_TRACE(c.what);
    const int scene = c.level + Game::startNoramlSceneNo;
    if (!content::HasPlayScene(scene)) GTEST_SKIP() << "level " << c.level << " has no data yet";
    Load(scene);
    Click("TapToStart");
    switch (c.way) {
      case Way::win:
        Ui()->ActiveWinScreen();  // the level's controller reports its win
        break;
      case Way::loss:
        // The white ball meets a coloured wall; the offer is declined.
        ASSERT_TRUE(StepUntil([this] { return Outcome().rfind("continue", 0) == 0; }, kFrameBudget)) << Outcome();
        Step(30);
        Click("No thanks");
        break;
      case Way::pauseMenu:
        Play("1 key down Escape\n2 key up Escape\n");
        break;
    }
    Step(30);
    if (c.way == Way::pauseMenu) {
      Click("Levels");
    } else {
      engine::Button* select = nullptr;
      for (engine::Button* b : engine::FindAll<engine::Button>())
        if (b->gameObject()->name == "Select") select = b;
      ASSERT_NE(select, nullptr) << Outcome();
      ClickAt(engine::Vector2(select->transform()->position()));
    }
    ASSERT_TRUE(StepUntil([] { return Active() == kNormalSelect; }, 60 * 20)) << Outcome();
    Step();

    const int firstShown = (c.level - 1) / 12 * 12 + 1;
    std::vector<int> marked;
    for (LevelButton* tile : engine::FindAll<LevelButton>()) {
      EXPECT_GE(tile->levelIndex, firstShown);
      EXPECT_LT(tile->levelIndex, firstShown + 12);
      if (tile->mark && tile->mark->activeInHierarchy()) marked.push_back(tile->levelIndex);
    }
    EXPECT_EQ(marked, std::vector<int>{c.level});
    // Down shows the focus where it starts; Enter plays the marked level again.
    Play("1 key down Down\n2 key up Down\n3 key down Return\n4 key up Return\n");
    EXPECT_TRUE(StepUntil([scene] { return Active() == scene; }, 10)) << "Enter replays the marked level";
  }
}

// Escape on home asks before it quits; the panel's answers and a tap beside it say stay.
TEST_F(PlayExperienceTest, EscapeOnHomeAsksBeforeQuitting) {
  Load(kHome);
  engine::GameObject* panel = Find("Quit confirm");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  auto escape = [this] { Play("1 key down Escape\n2 key up Escape\n"); };

  escape();
  ASSERT_TRUE(panel->activeInHierarchy()) << "the first press shows what it did";
  EXPECT_EQ(Find("Quit title")->GetComponent<engine::Text>()->text, "Quit?");
  EXPECT_FALSE(engine::Application::quitRequested());
  Click("Stay");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(engine::Application::quitRequested());

  escape();
  ASSERT_TRUE(panel->activeSelf());
  ClickAt({540, 1500});  // beside the card, on the shade
  EXPECT_FALSE(panel->activeSelf());
  ClickAt({540, 1500});  // the home screen is back under the pointer: nothing quits
  EXPECT_EQ(Active(), kHome);
  EXPECT_FALSE(engine::Application::quitRequested());

  escape();
  Click("Confirm quit");
  EXPECT_TRUE(engine::Application::quitRequested());
}

// The Quit button asks as Escape does, and sits last on home, below Settings, away from
// the buttons pressed often: a stray click there quits nothing.
TEST_F(PlayExperienceTest, QuitButtonAsksFirstAndSitsBelowEverythingElse) {
  Load(kHome);
  engine::GameObject* panel = Find("Quit confirm");
  ASSERT_NE(panel, nullptr);
  Click("Quit");
  ASSERT_TRUE(panel->activeInHierarchy()) << "the button opens the Quit? card";
  EXPECT_FALSE(engine::Application::quitRequested());
  Click("Stay");
  EXPECT_FALSE(panel->activeSelf());
  Click("Quit");
  Click("Confirm quit");
  EXPECT_TRUE(engine::Application::quitRequested());

  const float quitY = Find("Quit")->transform()->position().y;
  const float settingsY = Find("Settings")->transform()->position().y;
  EXPECT_LT(settingsY, Find("Store")->transform()->position().y);
  EXPECT_LT(quitY, settingsY) << "Settings above Quit";
  for (engine::Button* b : engine::FindAll<engine::Button>()) {
    if (b->gameObject()->name == "Quit" || !b->GetComponent<engine::UIRect>()) continue;
    EXPECT_GT(b->transform()->position().y, quitY) << b->gameObject()->name << " is below Quit";
  }
}

// Run by the offline service with no video ready: the player is told and declines.
TEST_F(PlayExperienceTest, AnUnreadyVideoSaysSoAndTheOfferStaysUsable) {
  engine::SceneManager::ClearRegistry();
  sceneOptions.ads = "unready";
  content::RegisterScenes(sceneOptions);
  Load(kEndlessJump);
  Click("TapToStart");
  // The white ball lands on a coloured wall: the continue offer.
  ASSERT_TRUE(StepUntil([this] { return Outcome().rfind("continue", 0) == 0; }, kFrameBudget)) << Outcome();
  Step(30);  // the panel slides in
  Click("Watch video");
  EXPECT_TRUE(Find("No video")->activeSelf());
  EXPECT_FALSE(Find("No internet")->activeSelf());
  EXPECT_EQ(Outcome().rfind("continue", 0), 0u) << "still on the offer";
  Click("No thanks");
  ASSERT_TRUE(StepUntil([this] { return Outcome().rfind("lost", 0) == 0; }, 120)) << Outcome();

  // The run earned nothing: no video to multiply it, and no record to celebrate.
  EXPECT_EQ(Game::score, 0);
  Step(2);
  EXPECT_FALSE(Panel(2)->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_EQ(Title(2), "Game over");
}

}  // namespace
}  // namespace flow_test

// UiManager and InGameCanvas in real headless scenes: music by scene, the back key, the
// continue offer, the result screens, the store's buy panels and the scene changes.
#include <functional>
#include <set>

#include "content/Assets.h"
#include "engine/app/Input.h"
#include "flow/PauseMenu.h"
#include "flow/scene_fixture.h"

namespace flow_test {
namespace {

using engine::Time;

// Drives whole scenes the way a player would: a test loads a scene, sets the game's statics or
// works a control, steps frames, and then reads the active scene, the time scale, the two music
// sources and the canvas animator. The tests expect a tapped control to act at once, whereas a
// queued key or a requested scene change needs a step before it shows. Much of the state lives in
// statics such as Game and Time, so cases in a loop set the values they depend on again in each
// round.
class ScreenFlowTest : public SceneTest {
 protected:
  // The step handles the key going down, but the release stays queued until a later step. A test
  // that presses twice therefore steps in between, so that the second press is a new one.
  void PressBack() {
    engine::Input::Queue({engine::InputEventType::KeyDown, engine::KeyCode::Escape});
    Step();
    engine::Input::Queue({engine::InputEventType::KeyUp, engine::KeyCode::Escape});
  }
  // The tap-to-start control, pressed as a finger would.
  void TapToStart() { content::Tap(FindButton("TapToStart")); }
};

TEST_F(ScreenFlowTest, MenuMusicPlaysLouderOnHome) {
  struct Case { int scene; float volume; };
  // Home expects 0.2 and the other three menus half of that, with the same source playing in all
  // four.
  for (Case c : {Case{kHome, 0.2f}, Case{kStore, 0.1f}, Case{kNormalSelect, 0.1f}, Case{kEndlessSelect, 0.1f}}) {
    SCOPED_TRACE(c.scene);
    Load(c.scene);
    ASSERT_NE(MenuMusic(), nullptr);
    EXPECT_TRUE(MenuMusic()->enabled());
    EXPECT_TRUE(MenuMusic()->isPlaying());
    EXPECT_FLOAT_EQ(MenuMusic()->volume(), c.volume);
    EXPECT_FALSE(PlayMusic()->isPlaying());
  }
}

TEST_F(ScreenFlowTest, PlaySceneSilencesMenuMusicAndPlaysOneOfItsTracks) {
  Load(kHome);
  std::set<std::string> picked;
  for (int i = 0; i < 12; ++i) {
    Load(kLevel1);
    EXPECT_FALSE(MenuMusic()->enabled());
    EXPECT_FALSE(MenuMusic()->isPlaying());
    ASSERT_TRUE(PlayMusic()->isPlaying());
    std::vector<std::string> tracks;
    for (const auto& track : Ui()->inGameMusics) tracks.push_back(track()->name);
    EXPECT_NE(std::find(tracks.begin(), tracks.end(), PlayMusic()->clip->name), tracks.end());
    picked.insert(PlayMusic()->clip->name);
  }
  EXPECT_GT(picked.size(), 1u) << "every load draws its track afresh";
  Load(kHome);
  EXPECT_TRUE(MenuMusic()->isPlaying()) << "back in a menu the menu music plays again";
}

// Play's track is the one heard in a level: the menu music's clip is not held beside it,
// and comes back under the result screen and in the next menu.
TEST_F(ScreenFlowTest, PlayLetsTheMenuMusicGoUntilAResultScreenOrAMenuWantsIt) {
  Load(kHome);
  ASSERT_TRUE(MenuMusic()->clip);
  Load(kLevel1);
  EXPECT_FALSE(MenuMusic()->clip);
  Ui()->ActiveWinScreen();
  ASSERT_TRUE(MenuMusic()->clip) << "under the win screen";
  EXPECT_TRUE(MenuMusic()->isPlaying());
  Load(kLevel1);
  EXPECT_FALSE(MenuMusic()->clip);
  Load(kNormalSelect);
  ASSERT_TRUE(MenuMusic()->clip);
  EXPECT_TRUE(MenuMusic()->isPlaying());
}

TEST_F(ScreenFlowTest, BackKeyQuitsOnHomeAtTheSecondPressAndReturnsHomeFromTheOtherMenus) {
  Load(kHome);
  PressBack();
  EXPECT_FALSE(engine::Application::quitRequested()) << "the first press only asks";
  // This hands over the queued release before the key goes down again.
  Step();
  PressBack();
  EXPECT_TRUE(engine::Application::quitRequested());

  for (int scene : {kStore, kNormalSelect, kEndlessSelect}) {
    SCOPED_TRACE(scene);
    Load(scene);
    // Time is frozen first, so finding 1 at the end shows that the way home restarts it and not
    // merely that it was running all along.
    Time::timeScale = 0;
    PressBack();
    Step();
    EXPECT_EQ(Active(), kHome);
    EXPECT_EQ(Time::timeScale, 1.0f);
  }
}

// The back key never leaves a play scene by itself (it pauses there) and does nothing in
// the opening scene.
TEST_F(ScreenFlowTest, BackKeyLeavesNoPlaySceneAndIsIgnoredInTheOpeningScene) {
  for (int scene : {kOpening, kEndlessJump, kLevel1}) {
    SCOPED_TRACE(scene);
    Load(scene);
    PressBack();
    // Two more frames give a wrongly requested scene change or quit time to show before the
    // checks.
    Step(2);
    EXPECT_EQ(Active(), scene);
    EXPECT_FALSE(engine::Application::quitRequested());
  }
}

TEST_F(ScreenFlowTest, PlayWaitsForTheTapToStart) {
  Load(kLevel1);
  EXPECT_EQ(Time::timeScale, 0.0f) << "the level freezes play at its start";
  EXPECT_TRUE(TapToStartShown());
  EXPECT_TRUE(Canvas()->animator->GetBool("headerIn"));
  EXPECT_EQ(AdManager::rewardMode, 0);
  TapToStart();
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(TapToStartShown());
}

// The pause control and the back key open the pause menu over a frozen field; Resume goes
// back to where it was opened from: the start prompt, or play at full speed.
TEST_F(ScreenFlowTest, PauseMenuFreezesPlayAndResumesWhereItWasOpened) {
  Load(kLevel1);
  Game::started = true;  // as the ball's start-up leaves it
  auto* menu = engine::FindFirst<PauseMenu>();
  ASSERT_NE(menu, nullptr);
  PressBack();
  EXPECT_TRUE(menu->isOpen()) << "the back key opens it before the start as well";
  EXPECT_FALSE(TapToStartShown());
  EXPECT_EQ(Time::timeScale, 0.0f);
  content::Tap(FindButton("Resume"));
  EXPECT_FALSE(menu->isOpen());
  EXPECT_TRUE(TapToStartShown()) << "play still waits for its start";
  EXPECT_EQ(Time::timeScale, 0.0f);

  TapToStart();
  content::Tap(FindButton("Pause"));
  EXPECT_TRUE(menu->isOpen());
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(PlayMusic()->isPaused());
  Step(30);
  EXPECT_EQ(Time::timeScale, 0.0f);
  PressBack();  // the back key closes it again
  Step();
  EXPECT_FALSE(menu->isOpen());
  EXPECT_FALSE(PlayMusic()->isPaused());
  EXPECT_FALSE(TapToStartShown());
  ASSERT_TRUE(StepUntil([] { return Time::timeScale == 1.0f; }, 60 * 3)) << "play goes on after the count";

  Game::started = false;  // a loss is being judged: no pause over the continue offer
  content::Tap(FindButton("Pause"));
  EXPECT_FALSE(menu->isOpen());
  EXPECT_EQ(Time::timeScale, 1.0f);
}

// Resume from the pause menu goes on after a 3-2-1 in real time, with play frozen while it
// shows; a pause during the count counts again from 3 at its Resume, and still ends at the
// speed play had. Where the start prompt waits, there is nothing to count.
TEST_F(ScreenFlowTest, ResumeCountsThreeTwoOneWithPlayFrozen) {
  Load(kLevel1);
  Game::started = true;
  auto* menu = engine::FindFirst<PauseMenu>();
  engine::GameObject* count = Find("Count");
  ASSERT_NE(count, nullptr);
  PressBack();
  content::Tap(FindButton("Resume"));
  EXPECT_FALSE(count->activeSelf()) << "the prompt waits: no count";
  EXPECT_EQ(Time::timeScale, 0.0f);

  TapToStart();
  Time::timeScale = 0.5f;  // whatever speed play runs at
  auto resumeAndRead = [&] {
    std::vector<std::string> shown;
    for (int f = 0; f < 60 * 5 && Time::timeScale == 0.0f; ++f) {
      if (count->activeSelf()) {
        const std::string n = count->GetComponent<engine::Text>()->text;
        if (shown.empty() || shown.back() != n) shown.push_back(n);
      }
      Step();
    }
    return shown;
  };
  PressBack();
  ASSERT_TRUE(menu->isOpen());
  content::Tap(FindButton("Resume"));
  const float countStart = Time::unscaledTime;
  EXPECT_EQ(resumeAndRead(), (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_NEAR(Time::unscaledTime - countStart, 3 * engine::ResumeCount::secondsEach, 2.0f / 60);
  EXPECT_EQ(Time::timeScale, 0.5f);
  EXPECT_FALSE(count->activeSelf());

  PressBack();
  content::Tap(FindButton("Resume"));
  Step(20);
  ASSERT_TRUE(count->activeSelf());
  PressBack();  // paused again during the count
  EXPECT_TRUE(menu->isOpen());
  EXPECT_FALSE(count->activeSelf());
  Step(200);
  EXPECT_EQ(Time::timeScale, 0.0f) << "the stopped count sets nothing";
  content::Tap(FindButton("Resume"));
  EXPECT_EQ(resumeAndRead(), (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(Time::timeScale, 0.5f);
}

// Leaving from the pause menu drops the run: no coins, no stars, no record; Restart loads
// the same scene afresh.
TEST_F(ScreenFlowTest, PauseMenuLeavesForTheSelectScreenOrRestartsWithoutPaying) {
  struct Case { int scene; const char* control; int lands; };
  // A restart row lands on its own scene; the checks at the end of the loop use that equality to
  // recognise it.
  const Case cases[] = {{kLevel1, "Levels", kNormalSelect}, {kEndlessJump, "Levels", kEndlessSelect},
                        {kLevel1, "Restart", kLevel1}, {kEndlessJump, "Restart", kEndlessJump}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scene) + " " + c.control);
    Game::coins(40);
    Load(c.scene);
    Game::started = true;
    TapToStart();
    // A score that could be paid out makes the coin checks count: paying this run would turn 40
    // coins into 65.
    Game::score = 25;
    Game::colorMode = 3;  // as an endless run's progression may leave it
    PressBack();
    content::Tap(FindButton(c.control));
    Step(2);
    EXPECT_EQ(Active(), c.lands);
    EXPECT_EQ(Game::coins(), 40);
    EXPECT_EQ(SavedCoins(), 40);
    EXPECT_EQ(Game::stars[1], 0);
    EXPECT_EQ(Game::highestScore[1], 0);
    // Only the way back to the endless select screen resets the colour mode, so the row that lands
    // on the normal one is not checked for it.
    if (c.lands == kEndlessSelect) {
      EXPECT_EQ(Game::colorMode, 1) << "as the result screens' way back leaves it";
    }
    // After a restart the active scene is the same as before, and the open menu had already frozen
    // time. The start prompt, gone since the tap, is what shows that the scene was really loaded
    // again.
    if (c.lands == c.scene) {
      EXPECT_TRUE(TapToStartShown());
      EXPECT_EQ(Time::timeScale, 0.0f);
    }
  }
}

// On the continue offer the back key declines; on a result screen it is the way back to
// the select screen; while a video plays it belongs to the video.
TEST_F(ScreenFlowTest, BackKeyDeclinesTheOfferAndLeavesTheResultScreens) {
  Load(kEndlessJump);
  TapToStart();
  Game::started = false;
  Ui()->ActiveContinueScreen();
  PressBack();
  Step();
  EXPECT_FALSE(Canvas()->animator->GetBool("continueIn"));
  // One key press must not do two things: declining the offer may not open the pause menu as well.
  EXPECT_FALSE(engine::FindFirst<PauseMenu>()->isOpen());

  Load(kLevel1);
  Ui()->ActiveLoseScreen();
  Step(2);
  PressBack();
  Step(2);
  EXPECT_EQ(Active(), kNormalSelect);
}

// Every control of the play screens and the menus clicks when pressed, once.
TEST_F(ScreenFlowTest, EveryButtonClicks) {
  struct Case { int scene; const char* control; };
  for (Case c : {Case{kLevel1, "TapToStart"}, Case{kLevel1, "Pause"}, Case{kLevel1, "Resume"},
                 Case{kHome, "Play levels"}}) {
    SCOPED_TRACE(c.control);
    Load(c.scene);
    Game::started = true;
    // Resume can be pressed only once the menu is open. Opening it clicks too, which is why the
    // recorded audio events are cleared after this line and not before it.
    if (std::string(c.control) == "Resume") content::Tap(FindButton("Pause"));
    engine::Audio::ClearEvents();
    ASSERT_NE(FindButton(c.control), nullptr);
    // The clicks are counted while the button is still held, so the sound has to come from the
    // press and not from the release.
    FindButton(c.control)->Press();
    int clicks = 0;
    for (const engine::AudioEvent& e : engine::Audio::events())
      clicks += e.kind == engine::AudioEvent::Kind::OneShot && e.clip == Ui()->buttonSound->name;
    EXPECT_EQ(clicks, 1);
    FindButton(c.control)->Release(true);
  }
}

TEST_F(ScreenFlowTest, PauseMenuSoundSwitchSilencesEverythingAndIsSaved) {
  Load(kLevel1);
  Game::started = true;
  PressBack();
  engine::Button* sound = FindButton("Sound");
  ASSERT_NE(sound, nullptr);
  content::Tap(sound);
  EXPECT_TRUE(engine::AudioListener::pause());
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  // The default passed in is the opposite of the expected value, here and in the check after the
  // second tap. A switch that saved nothing would fail both.
  EXPECT_TRUE(SaveStore::Load("saveIsMute", false));
  // The icon is the first child of the button, so a change in the order of the children breaks
  // this lookup.
  EXPECT_EQ(sound->transform()->GetChild(0)->gameObject()->GetComponent<engine::UIImage>()->sprite,
            content::Assets::Get().soundOff);
  content::Tap(sound);
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_FALSE(SaveStore::Load("saveIsMute", true));
}

TEST_F(ScreenFlowTest, AutostartPressesTheTapToStartControlOnItsFrame) {
  // The option has to be set before Load. No step follows, so the control must already have been
  // pressed when Load returns.
  sceneOptions.autostart = true;
  Load(kLevel1);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(TapToStartShown());
}

TEST_F(ScreenFlowTest, AcceptedContinueLeavesTimeFrozenUntilTheTapToStart) {
  Load(kLevel1);
  TapToStart();
  Game::started = false;  // as the ball's lose check leaves it
  Ui()->ActiveContinueScreen();
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_TRUE(PlayMusic()->isPaused());
  EXPECT_TRUE(Canvas()->animator->GetBool("continueIn"));
  EXPECT_EQ(content::DescribeOutcome(), "continue score 0");
  // The offer has to slide in while the time scale is 0, so its animation on layer 1 must not
  // depend on scaled time.
  Step(30);
  EXPECT_EQ(Canvas()->animator->CurrentState(1), "ContinueIn");

  // Accepting comes in two stages: the started flag and the music return at once, but time stays
  // at 0 until the start control has come back and been tapped.
  Ui()->DeActiveContinueScreenYes();
  EXPECT_TRUE(Game::started);
  EXPECT_TRUE(PlayMusic()->isPlaying());
  EXPECT_FALSE(Canvas()->animator->GetBool("continueIn"));
  EXPECT_EQ(Time::timeScale, 0.0f);
  ASSERT_TRUE(StepUntil([] { return TapToStartShown(); }, 60)) << "the tap-to-start control comes back";
  EXPECT_EQ(Time::timeScale, 0.0f);
  TapToStart();
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(content::DescribeOutcome(), "playing score 0");
}

TEST_F(ScreenFlowTest, DeclinedContinueDoesNotOfferToPlayOn) {
  Load(kLevel1);
  TapToStart();
  Game::started = false;
  Ui()->ActiveContinueScreen();
  Step(30);
  Ui()->DeActiveContinueScreenNo();
  EXPECT_FALSE(Canvas()->animator->GetBool("continueIn"));
  // Sixty frames is the same limit within which the accepted offer must bring the start control
  // back, so its absence here means that it is not coming.
  Step(60);
  EXPECT_EQ(Canvas()->animator->CurrentState(1), "ContinueHidden");
  EXPECT_FALSE(TapToStartShown());
}

TEST_F(ScreenFlowTest, LoseScreenPaysTheScoreAndNoLevelCoins) {
  Load(kLevel1);
  Game::coins(100);
  Game::score = 40;
  // The two amounts are kept apart by their numbers: 100 coins plus the score of 40 gives 140,
  // while paying the level's 65 as well would give 205.
  Level::levelCoins = 65;
  Ui()->ActiveLoseScreen();
  EXPECT_EQ(Level::levelCoins, 0);
  EXPECT_TRUE(Screen(2)->activeSelf());
  EXPECT_FALSE(Screen(0)->activeSelf());
  EXPECT_TRUE(PlayMusic()->isPaused());
  EXPECT_FALSE(Canvas()->animator->GetBool("headerIn"));
  EXPECT_EQ(engine::Audio::CountOneShots(Ui()->loseSound->name), 1);
  // The panel, the music and the sound are checked right after the call; the coins, in memory and
  // in the save, are checked one frame later.
  Step();
  EXPECT_EQ(Game::coins(), 140);
  EXPECT_EQ(SavedCoins(), 140);
  EXPECT_EQ(content::DescribeOutcome(), "lost score 40");
}

TEST_F(ScreenFlowTest, WinScreenRecordsTheStarsAndSlidesTheHeaderOut) {
  Load(kLevel1);
  Game::currentLevel(1);
  // The colour mode at the moment of winning becomes the star count, so mode 2 must leave 2 in
  // stars[1].
  Game::colorMode = 2;
  Ui()->ActiveWinScreen();
  EXPECT_TRUE(Screen(0)->activeSelf());
  EXPECT_EQ(Game::stars[1], 2);
  EXPECT_EQ(engine::Audio::CountOneShots(Ui()->winSound->name), 1);
  // The flag has to be false here, or the wait below would end at once and prove nothing about the
  // animation.
  EXPECT_FALSE(InGameCanvas::isHeaderOutAnimationFinished);
  ASSERT_TRUE(StepUntil([] { return InGameCanvas::isHeaderOutAnimationFinished; }, 60))
      << "the header's exit animation tells the result panel";
  Step();
  EXPECT_EQ(Canvas()->animator->CurrentState(0), "HeaderHidden");
  EXPECT_EQ(content::DescribeOutcome(), "won score 0");
}

// The run's track pauses under the continue offer and the result screens; the menu music
// rises under them instead of silence, and goes again when play goes on after a continue.
TEST_F(ScreenFlowTest, MenuMusicPlaysUnderTheContinueOfferAndTheResultScreens) {
  struct Case {
    const char* what;
    std::function<void()> open;
    bool playsOn;  // play goes on afterwards, with its own track
  };
  const Case cases[] = {
      {"win", [] { Ui()->ActiveWinScreen(); }, false},
      {"loss", [] { Ui()->ActiveLoseScreen(); }, false},
      {"continue taken", [] { Ui()->ActiveContinueScreen(); }, true},
      {"continue declined", [] { Ui()->ActiveContinueScreen(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(kLevel1);
    TapToStart();
    ASSERT_FALSE(MenuMusic()->isPlaying());
    Game::started = false;
    c.open();
    Step(30);
    EXPECT_TRUE(PlayMusic()->isPaused());
    EXPECT_TRUE(MenuMusic()->isPlaying()) << "no silence under the screen";
    EXPECT_FLOAT_EQ(MenuMusic()->volume(), UiManager::menuMusicVolume);
    if (std::string(c.what) == "continue taken") Ui()->DeActiveContinueScreenYes();
    if (std::string(c.what) == "continue declined") Ui()->DeActiveContinueScreenNo();
    Step();
    EXPECT_EQ(MenuMusic()->isPlaying(), !c.playsOn);
    EXPECT_EQ(PlayMusic()->isPlaying(), c.playsOn);
  }
  Load(kNormalSelect);
  EXPECT_TRUE(MenuMusic()->isPlaying()) << "and on into the menus";
}

TEST_F(ScreenFlowTest, BuyPanelOpensWhenCoinsReachTheCost) {
  struct Case { int coins; int panel; };
  // These values sit around the cost of 100: having exactly the price is enough, and one coin less
  // is not.
  for (Case c : {Case{99, 1}, Case{100, 0}, Case{101, 0}}) {
    SCOPED_TRACE(c.coins);
    Load(kStore);
    engine::GameObject* confirm = engine::CreateGameObject("Buy confirmation");
    engine::GameObject* tooPoor = engine::CreateGameObject("Not enough coins");
    confirm->SetActive(false);
    tooPoor->SetActive(false);
    // The order matters: index 0 is the panel for a purchase that can be paid and index 1 the
    // refusal. Both start inactive, so an open one was opened by the call.
    Ui()->buyScreens = {confirm, tooPoor};
    Game::coins(c.coins);
    Game::storeCost = 100;
    Ui()->ActiveBuyScreen();
    EXPECT_EQ(confirm->activeSelf(), c.panel == 0);
    EXPECT_EQ(tooPoor->activeSelf(), c.panel == 1);
  }
}

TEST_F(ScreenFlowTest, BuyFaceTakesThePriceOwnsAndEquipsTheFace) {
  Load(kStore);
  // Unlike in the test above, this panel is not switched off first, so the check near the end
  // shows BuyFace closing it.
  engine::GameObject* confirm = engine::CreateGameObject("Buy confirmation");
  Ui()->buyScreens = {confirm, engine::CreateGameObject("Not enough coins")};
  Game::coins(500);
  Game::storeCost = 300;
  Game::storeFace = 7;
  Ui()->BuyFace();
  EXPECT_EQ(Game::coins(), 200);
  EXPECT_EQ(SavedCoins(), 200);
  EXPECT_TRUE(Game::faces[7]);
  EXPECT_EQ(Game::currentFace(), 7);
  // The default of -1 cannot be mistaken for face 7, so the check passes only if the choice was
  // saved.
  EXPECT_EQ(SaveStore::Load("saveCurrentFaces", -1), 7);
  EXPECT_FALSE(confirm->activeSelf());
  EXPECT_EQ(engine::Audio::CountOneShots(Ui()->unlockSound->name), 1);
}

TEST_F(ScreenFlowTest, MenuLoadsRunTimeAgainAndTheOthersLeaveIt) {
  struct Case { void (UiManager::*load)(); int scene; bool setsTimeScale; };
  const Case cases[] = {
      {&UiManager::LoadHomeScene, kHome, true},
      {&UiManager::LoadStoreScene, kStore, true},
      {&UiManager::LoadNormalLevelsScene, kNormalSelect, true},
      {&UiManager::LoadEndlessLevelsScene, kEndlessSelect, true},
      {&UiManager::LoadEndlessJump, 5, false},
      {&UiManager::LoadEndlessInBox, 6, false},
      {&UiManager::LoadEndlessCannon, 7, false},
      {&UiManager::LoadEndlessFall, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Load(kLevel1);
    // Half speed is neither running nor frozen, so a loader that sets the time scale can be told
    // from one that leaves it.
    Time::timeScale = 0.5f;
    (Ui()->*c.load)();
    // This is read before the step, because the scene that then loads may set the time scale
    // itself, as level 1 does when it freezes play at its start.
    EXPECT_EQ(Time::timeScale, c.setsTimeScale ? 1.0f : 0.5f);
    Step();
    EXPECT_EQ(Active(), c.scene);
  }
}

TEST_F(ScreenFlowTest, ReturnsThroughTheAdStepSetTheSceneAndOnlyEndlessResetsColours) {
  Load(kLevel1);
  Game::colorMode = 3;
  Time::timeScale = 0.5f;
  Ui()->LoadNormalLevelsSceneWithAds();
  // The target scene is recorded during the call, while the change itself happens in the next
  // step.
  EXPECT_EQ(Game::sceneNoToLoad, kNormalSelect);
  EXPECT_EQ(Game::colorMode, 3);
  EXPECT_EQ(Time::timeScale, 0.5f);
  Step();
  EXPECT_EQ(Active(), kNormalSelect);

  Load(kEndlessJump);
  // The mode is set to 3 again so that the 1 expected below can only come from the endless way
  // back.
  Game::colorMode = 3;
  Ui()->LoadEndlessSceneWithAds();
  EXPECT_EQ(Game::sceneNoToLoad, kEndlessSelect);
  EXPECT_EQ(Game::colorMode, 1);
  Step();
  EXPECT_EQ(Active(), kEndlessSelect);
}

TEST_F(ScreenFlowTest, QuitGameLogsAndQuits) {
  Load(kHome);
  Ui()->QuitGame();
  EXPECT_TRUE(engine::Debug::Contains("Quit Game"));
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(ScreenFlowTest, StartOfEverySceneZeroesTheScoreAndTheTally) {
  // All three are made non-zero before the load, so the zeros afterwards must come from the start
  // of the scene.
  Game::score = 90;
  Game::newTotal = 12;
  Game::tempScore = 3;
  Load(kHome);
  EXPECT_EQ(Game::score, 0);
  EXPECT_EQ(Game::newTotal, 0);
  EXPECT_EQ(Game::tempScore, 0);
  EXPECT_EQ(UiManager::sceneIndex, kHome);
}

}  // namespace
}  // namespace flow_test

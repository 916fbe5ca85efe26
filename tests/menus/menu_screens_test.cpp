// The other menu behaviours on real scenes: the endless records, the first-visit hints, the
// sound switch across a restart, the opening loader, menus that run in real time after a
// frozen play scene, and the keyboard focus.
#include <memory>

#include "engine/app/InputScript.h"
#include "menus/EndlessButtons.h"
#include "menus/LevelLoader.h"
#include "menus/MenuNavigation.h"
#include "menus/menu_fixture.h"
#include "state/PlayerSettings.h"

namespace menus_test {
namespace {

std::string BestOn(engine::GameObject* b) {
  if (!b || b->transform()->childCount() < 3) return "<none>";
  return b->transform()->GetChild(2)->gameObject()->GetComponent<engine::Text>()->text;
}

TEST_F(MenuTest, EndlessButtonsShowEachModesRecordGrouped) {
  Load(SceneIndex::endlessSelect);
  EXPECT_EQ(BestOn(Find("Jump")), "0") << "no endless run played";
  Game::highestScore[1] = 987654;
  Load(SceneIndex::endlessSelect);
  EXPECT_EQ(BestOn(Find("Jump")), "987,654");
  // A mode whose scene is not there yet is shown, and cannot be started.
  struct Entry {
    const char* name;
    int scene;
  };
  for (Entry e : {Entry{"In the box", SceneIndex::endlessInBox}, Entry{"Cannon", SceneIndex::endlessCannon},
                  Entry{"Fall", SceneIndex::endlessFall}}) {
    SCOPED_TRACE(e.name);
    engine::Button* b = FindButton(e.name);
    ASSERT_NE(b, nullptr);
    if (!engine::SceneManager::HasScene(e.scene)) {
      EXPECT_FALSE(b->interactable);
    }
  }
}

// The record as the endless button writes it, whatever scenes this build has.
TEST_F(MenuTest, EndlessRecordOfTheCannonReadsInGroupsOfThree) {
  Load(SceneIndex::endlessSelect);
  Game::highestScore[3] = 12345;
  engine::GameObject* go = engine::CreateGameObject("Cannon record");
  for (const char* child : {"Name", "Caption", "Best"}) engine::CreateGameObject(child, go->transform())->AddComponent<engine::Text>();
  go->AddComponent<EndlessButtons>()->gameMode = 3;
  Step();
  EXPECT_EQ(go->transform()->GetChild(2)->gameObject()->GetComponent<engine::Text>()->text, "12,345");
}

TEST_F(MenuTest, EachFirstVisitHintPlaysOnceEvenAcrossARestart) {
  for (int scene : {SceneIndex::normalSelect, SceneIndex::endlessSelect}) {
    SCOPED_TRACE(scene);
    Load(scene);
    Step(20);
    EXPECT_TRUE(HintShown()) << "first visit";
    // The next press closes it and still reaches the control under it.
    engine::Input::Queue({engine::InputEventType::PointerDown, engine::KeyCode::None, 1, {5, 5}});
    Step();
    engine::Input::Queue({engine::InputEventType::PointerUp, engine::KeyCode::None, 1, {5, 5}});
    Step(2);
    EXPECT_FALSE(HintShown());
    Load(SceneIndex::home);
    Load(scene);
    Step(20);
    EXPECT_FALSE(HintShown()) << "second visit in the same run";
    Restart();
    Load(scene);
    Step(20);
    EXPECT_FALSE(HintShown()) << "after a restart";
  }
  EXPECT_FALSE(SaveStore::Load("saveFirstTimeNormal", true));
  EXPECT_FALSE(SaveStore::Load("saveFirstTimeEndless", true));
}

// The first-visit hints tell the game as it plays: a pressed colour stays when the button
// is let go (nothing says "hold a colour button"), mixing is taught only where walls of
// mixed colours come (never for three colours, where a second press replaces the first),
// and in the way of mixing in use: in turn for a lone mouse on a desktop or for every
// press, held together otherwise.
TEST_F(MenuTest, HintsDescribeTheMixingAndTheColourModeInUse) {
  using Use = PlayerSettings::TapMixing;
  const bool desktop = engine::Application::isDesktop();
  struct Case {
    int scene, colourMode;
    Use use;
    const char* mixLine;  // "" for none
  };
  const Case cases[] = {
      {SceneIndex::normalSelect, 1, Use::mouse, ""},
      {SceneIndex::normalSelect, 1, Use::always, ""},
      {SceneIndex::normalSelect, 2, Use::mouse, desktop ? "To mix colours, click two in turn:" : "To mix colours, hold two at once:"},
      {SceneIndex::normalSelect, 3, Use::off, "To mix colours, hold two at once:"},
      {SceneIndex::endlessSelect, 1, Use::always, "Later, mix colours: press two in turn:"},
      {SceneIndex::endlessSelect, 1, Use::mouse, desktop ? "Later, mix colours: click two in turn:" : "Later, mix colours: hold two at once:"},
  };
  const PlayerSettings before = PlayerSettings::Current();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scene) + " in " + std::to_string(c.colourMode));
    PlayerSettings::Current().tapMixing = c.use;
    Load(SceneIndex::home);
    Game::sliderColorMode(c.colourMode);
    Load(c.scene);
    std::string all;
    for (int i = 1; engine::GameObject* line = Find("Hint line " + std::to_string(i)); ++i)
      all += line->GetComponent<engine::Text>()->text + "\n";
    EXPECT_NE(all.find("Press a colour button to colour the ball;\nit keeps the colour when you let go."), std::string::npos)
        << all;
    EXPECT_EQ(all.find("Hold a colour"), std::string::npos) << all;
    if (*c.mixLine) {
      EXPECT_NE(all.find(c.mixLine), std::string::npos) << all;
    } else {
      EXPECT_EQ(all.find("mix"), std::string::npos) << all;
    }
    EXPECT_EQ(all.find("red + blue = purple") != std::string::npos, *c.mixLine != 0) << all;
    EXPECT_EQ(all.find("orange") != std::string::npos, *c.mixLine && c.colourMode != 2) << all;
    if (desktop) {
      EXPECT_NE(all.find("J red, K yellow, L blue"), std::string::npos) << all;
    }
  }
  PlayerSettings::Current() = before;
}

TEST_F(MenuTest, MuteSilencesEverythingAndSurvivesARestart) {
  Load(SceneIndex::home);
  EXPECT_FALSE(Mute::isMute);
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_EQ(SoundIcon(), Sound()->muteSprite[0]) << "first start: sound on";

  content::Tap(FindButton("Sound"));
  EXPECT_TRUE(Mute::isMute);
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  EXPECT_TRUE(engine::AudioListener::pause());
  EXPECT_EQ(SoundIcon(), Sound()->muteSprite[1]);
  EXPECT_TRUE(SaveStore::Load(Mute::saveIsMute, false));

  // Every scene's switch shows the same state.
  Load(SceneIndex::normalSelect);
  EXPECT_EQ(SoundIcon(), Sound()->muteSprite[1]);

  Restart();
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f) << "a new process starts loud";
  Load(SceneIndex::home);
  EXPECT_TRUE(Mute::isMute);
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f) << "the music and every one-shot play through the listener";
  EXPECT_FALSE(engine::AudioListener::pause()) << "a restart does not pause";
  EXPECT_TRUE(MenuMusic()->isPlaying());
  EXPECT_EQ(SoundIcon(), Sound()->muteSprite[1]);

  // M is the switch's key.
  engine::Input::Queue({engine::InputEventType::KeyDown, engine::KeyCode::M});
  Step();
  engine::Input::Queue({engine::InputEventType::KeyUp, engine::KeyCode::M});
  Step();
  EXPECT_FALSE(Mute::isMute);
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_FALSE(engine::AudioListener::pause());
  EXPECT_FALSE(SaveStore::Load(Mute::saveIsMute, true));
}

// The loader on a scene of its own, over load work that reports its progress a step per
// frame: the bar reads the progress divided by 0.9, full from 0.9 until home is shown.
TEST_F(MenuTest, LoaderBarIsFullFromNineTenthsUntilHomeIsShown) {
  engine::SceneManager::Register(SceneIndex::opening, "Loader", [](engine::Scene&) {
    engine::GameObject* go = engine::CreateGameObject("Bar");
    auto* slider = go->AddComponent<engine::Slider>();
    engine::CreateGameObject("Loader")->AddComponent<LevelLoader>()->slider = slider;
  });
  constexpr int kSteps = 40;
  for (int i = 0; i < kSteps; ++i) engine::SceneManager::AddLoadTask("step", [] {}, 1.0f);
  Load(SceneIndex::opening);
  auto* loader = engine::FindFirst<LevelLoader>();
  ASSERT_NE(loader, nullptr);
  std::shared_ptr<engine::AsyncOperation> op = loader->operation;
  ASSERT_NE(op, nullptr);
  int fullFrames = 0;
  for (int frame = 0; frame < 2 * kSteps && !op->isDone; ++frame) {
    // The bar shows the progress as the frame found it; the load goes on at its end.
    const float progress = op->progress;
    Step();
    if (op->isDone) break;
    const float bar = engine::FindFirst<LevelLoader>()->slider->value();
    EXPECT_FLOAT_EQ(bar, std::min(1.0f, progress / LevelLoader::fullAt)) << "progress " << progress;
    if (progress >= LevelLoader::fullAt) {
      EXPECT_EQ(bar, 1.0f);
      ++fullFrames;
    }
  }
  EXPECT_GT(fullFrames, 0);
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(Active(), SceneIndex::home);
}

// The opening never flickers: a load done within its first moment (a warm start's work is
// done in a frame) goes straight to home, never dimmed; one that takes longer (a first
// start's, here load work a step per frame) shows the opening for a moment, whole, then
// fades it out, and only then does home replace it.
TEST_F(MenuTest, OpeningGoesStraightToHomeWhenTheLoadIsQuickAndOtherwiseShowsAndFadesOut) {
  const size_t quick = static_cast<size_t>(LevelLoader::quickSeconds * 60);
  const size_t whole = static_cast<size_t>(LevelLoader::shownSeconds * 60);
  const size_t fading = static_cast<size_t>(LevelLoader::fadeSeconds * 60);
  struct Case {
    const char* what;
    int extraSteps;  // load work beyond the home scene's own, one step a frame
  };
  for (Case c : {Case{"quick", 0}, Case{"slow", static_cast<int>(3 * quick)}}) {
    SCOPED_TRACE(c.what);
    engine::SceneManager::LoadScene(SceneIndex::opening);
    Step();
    engine::SceneManager::RunAllLoadTasks();
    for (int i = 0; i < c.extraSteps; ++i) engine::SceneManager::AddLoadTask("step", [] {}, 1.0f);
    auto* loader = engine::FindFirst<LevelLoader>();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(loader->fade);
    std::vector<float> alphas;  // the opening's, frame by frame, while it is up
    while (Active() == SceneIndex::opening && alphas.size() < 600) {
      alphas.push_back(loader->fade->alpha);
      Step();
    }
    ASSERT_EQ(Active(), SceneIndex::home);
    if (c.extraSteps == 0) {
      EXPECT_LE(alphas.size(), 2u) << "home follows the frame its load is done in";
      for (float a : alphas) EXPECT_EQ(a, 1.0f);
      continue;
    }
    ASSERT_GE(alphas.size(), whole + fading);
    EXPECT_LE(alphas.size(), whole + fading + 3) << "and no longer than that";
    for (size_t f = 0; f < whole; ++f) EXPECT_EQ(alphas[f], 1.0f) << "frame " << f;
    for (size_t f = whole; f + 1 < alphas.size(); ++f) EXPECT_LE(alphas[f + 1], alphas[f]) << "frame " << f;
    EXPECT_LT(alphas.back(), 0.1f) << "faded out before home";
  }
}

// A declined continue leaves time frozen and the return through the ad step does not
// change it; with no ad service to thaw it the menu must still run.
TEST_F(MenuTest, MenusRunInRealTimeAfterAFrozenPlaySceneWithoutAds) {
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  Load(SceneIndex::firstLevel);
  EXPECT_EQ(engine::Time::timeScale, 0.0f) << "a play scene still waits for its start";
  Ui()->ActiveContinueScreen();
  Ui()->DeActiveContinueScreenNo();
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  struct Return {
    const char* what;
    void (UiManager::*load)();
    int scene;
  };
  for (Return r : {Return{"levels", &UiManager::LoadNormalLevelsSceneWithAds, SceneIndex::normalSelect},
                   Return{"endless", &UiManager::LoadEndlessSceneWithAds, SceneIndex::endlessSelect}}) {
    SCOPED_TRACE(r.what);
    engine::Time::timeScale = 0;
    (Ui()->*r.load)();
    ASSERT_TRUE(StepUntil([&] { return Active() == r.scene; }, 120));
    Step(2);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    const float before = engine::Time::time;
    Step(10);
    EXPECT_GT(engine::Time::time, before) << "scaled time runs in the menu";
  }
}

TEST_F(MenuTest, ArrowKeysMoveTheFocusAndEnterPressesIt) {
  Load(SceneIndex::home);
  Step(5);
  MenuNavigation* nav = engine::FindFirst<MenuNavigation>();
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->focused(), nullptr) << "no focus shown before a key";
  Key(engine::KeyCode::Down);
  ASSERT_NE(nav->focused(), nullptr);
  EXPECT_EQ(nav->focused()->gameObject()->name, "Play levels");
  Key(engine::KeyCode::Down);
  EXPECT_EQ(nav->focused()->gameObject()->name, "Endless");
  Key(engine::KeyCode::Up);
  Key(engine::KeyCode::Up);
  Key(engine::KeyCode::Right);
  EXPECT_EQ(nav->focused()->gameObject()->name, "Sound");
  Key(engine::KeyCode::Left);
  EXPECT_EQ(nav->focused()->gameObject()->name, "Play levels");
  Key(engine::KeyCode::Down);
  EXPECT_EQ(nav->focused()->gameObject()->name, "Endless");
  Key(engine::KeyCode::Return);
  Step();
  EXPECT_EQ(Active(), SceneIndex::endlessSelect);

  // On the level grid the focus walks the rows; Escape is back. The first visit's hint
  // covers the grid and its focus: the key that closes it does nothing else, and the
  // keyboard being in use, the focus shows again where the grid starts it.
  Load(SceneIndex::normalSelect);
  Step();
  nav = engine::FindFirst<MenuNavigation>();
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(nav->focused(), nullptr) << "nothing beneath the hint takes the focus";
  Key(engine::KeyCode::Right);
  EXPECT_FALSE(HintShown());
  ASSERT_NE(nav->focused(), nullptr);
  EXPECT_EQ(nav->focused()->gameObject()->name, "Level 01");
  Key(engine::KeyCode::Right);
  Key(engine::KeyCode::Down);
  EXPECT_EQ(nav->focused()->gameObject()->name, "Level 06");
  Key(engine::KeyCode::Escape);
  Step();
  EXPECT_EQ(Active(), SceneIndex::home);
}

}  // namespace
}  // namespace menus_test

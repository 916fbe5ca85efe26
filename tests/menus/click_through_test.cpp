// Every card, panel and dialog of the game, shown on its real scene, takes the taps meant
// for what it covers: a finger that lands on a control beneath it presses nothing, and the
// tap that closes a card does nothing else. One case a modal, each from a fresh data
// directory, the finger on the centre of a control the modal covers.
#include <filesystem>
#include <functional>

#include "engine/ads/Advertisement.h"
#include "engine/render/Render.h"
#include "flow/PauseMenu.h"
#include "menus/SettingsPanel.h"
#include "menus/menu_fixture.h"

namespace menus_test {
namespace {

class ClickThroughTest : public MenuTest {
 protected:
  void SetUp() override {
    sceneOptions.ads = "ready";
    MenuTest::SetUp();
  }

  // A first start of the game: no saves, every value as at process start.
  void FreshStart() {
    Restart();
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
    engine::ads::Advertisement::Reset();
    engine::ads::Advertisement::SetOfflineMode(engine::ads::OfflineMode::Ready);
  }

  // Where a control is on the canvas: its centre, through the camera for a world-space one.
  static engine::Vector2 CanvasCentre(engine::Button* b) {
    const engine::Vector2 p = b->transform()->position();
    if (b->GetComponent<engine::UIRect>()) return p;
    return engine::Camera::main()->WorldToCanvas(p);
  }

  // A finger taps the centre of a control; whether the control took the press.
  bool TapPressed(engine::Button* beneath) {
    const engine::Vector2 p = CanvasCentre(beneath);
    engine::Input::Queue({engine::InputEventType::PointerDown, engine::KeyCode::None, 1, p});
    Step();
    const bool held = beneath->isHeld();
    engine::Input::Queue({engine::InputEventType::PointerUp, engine::KeyCode::None, 1, p});
    Step();
    return held;
  }

  static bool Shown(const std::string& name) {
    engine::GameObject* go = Find(name);
    return go && go->activeInHierarchy();
  }
  static engine::Button* ColourButton() {
    ColorButton* b = engine::FindFirst<ColorButton>();
    return b ? b->GetComponent<engine::Button>() : nullptr;
  }

  // Level 1 under way (or waiting for its start once more after the first tap).
  void StartLevel1() {
    Load(SceneIndex::firstLevel);
    TapAt(Find("TapToStart"));
    Step(30);  // the header has slid in
  }
  // Level 1 until the white ball meets its first wall: the continue offer, slid in.
  void LoseLevel1Once() {
    StartLevel1();
    ASSERT_TRUE(StepUntil([] { return content::DescribeOutcome().rfind("continue", 0) == 0; }, 60 * 60))
        << content::DescribeOutcome();
    Step(30);
  }
  // The store with this many coins, a locked face pressed.
  void PressLockedFace(int coins) {
    Load(SceneIndex::store);
    Game::coins(coins);
    TapAt(Find("Face slot 2"));
    Step(20);
  }
};

struct Case {
  const char* modal;
  std::function<void()> open;                  // shows the modal (from a fresh start)
  std::function<bool()> shown;                 // the modal is up
  std::function<engine::Button*()> beneath;    // a control it covers
  std::function<void()> afterwards;            // nothing beneath happened, the modal as it should be
};

TEST_F(ClickThroughTest, ShownCardsPanelsAndDialogsTakeTheTapsMeantForWhatTheyCover) {
  if (!content::HasPlayScene(SceneIndex::firstLevel)) GTEST_SKIP() << "level 1 has no data yet";
  const Case cases[] = {
      {"the endless select's first-visit hint, over the Fall run",
       [&] { Load(SceneIndex::endlessSelect); Step(30); },
       [] { return HintShown(); },
       [] { return FindButton("Fall"); },
       [&] {
         Step(10);
         EXPECT_EQ(Active(), SceneIndex::endlessSelect) << "no run started";
         EXPECT_FALSE(HintShown()) << "the tap closed the hint";
       }},
      {"the level select's first-visit hint, over level 1",
       [&] { Load(SceneIndex::normalSelect); Step(30); },
       [] { return HintShown(); },
       [] { return Tile(1)->GetComponent<engine::Button>(); },
       [&] {
         Step(10);
         EXPECT_EQ(Active(), SceneIndex::normalSelect) << "no level opened";
         EXPECT_EQ(Game::currentLevel(), 0);
         EXPECT_FALSE(HintShown());
       }},
      {"the level select's stars card, over level 1",
       [&] {
         Load(SceneIndex::normalSelect);
         TapAt(Find("Title"));  // closes the first visit's hint
         TapAt(Find("Stars help"));
       },
       [] { return Shown("Stars card"); },
       [] { return Tile(1)->GetComponent<engine::Button>(); },
       [&] {
         Step(10);
         EXPECT_EQ(Active(), SceneIndex::normalSelect);
         EXPECT_EQ(Game::currentLevel(), 0);
         EXPECT_FALSE(Shown("Stars card")) << "the tap closed the card";
       }},
      {"home's Quit? card, over Play levels",
       [&] { Load(SceneIndex::home); Key(engine::KeyCode::Escape); },
       [] { return Shown("Quit card"); },
       [] { return FindButton("Play levels"); },
       [&] {
         EXPECT_EQ(Active(), SceneIndex::home);
         EXPECT_TRUE(Shown("Quit card")) << "a tap on the card keeps it open";
         EXPECT_FALSE(engine::Application::quitRequested());
       }},
      {"home's Quit? shade, over the Store",
       [&] { Load(SceneIndex::home); Key(engine::KeyCode::Escape); },
       [] { return Shown("Quit card"); },
       [] { return FindButton("Store"); },
       [&] {
         Step(2);
         EXPECT_EQ(Active(), SceneIndex::home) << "the store did not open";
         EXPECT_FALSE(Shown("Quit card")) << "a tap beside the card says stay";
         EXPECT_FALSE(engine::Application::quitRequested());
       }},
      {"the settings screen, over Endless",
       [&] { Load(SceneIndex::home); TapAt(Find("Settings")); },
       [] { return engine::FindFirst<SettingsPanel>()->isOpen(); },
       [] { return FindButton("Endless"); },
       [&] {
         Step(2);
         EXPECT_EQ(Active(), SceneIndex::home);
         EXPECT_TRUE(engine::FindFirst<SettingsPanel>()->isOpen());
       }},
      {"the store's buy panel, over the face being bought",
       [&] { PressLockedFace(100000); },
       [] { return Shown("Buy panel"); },
       [] { return FindButton("Face slot 2"); },
       [&] {
         EXPECT_EQ(Game::coins(), 100000) << "nothing bought";
         EXPECT_TRUE(Shown("Buy panel"));
       }},
      {"the store's not-enough-coins panel, over the back control",
       [&] { PressLockedFace(0); },
       [] { return Shown("Not enough panel"); },
       [] { return FindButton("Back"); },
       [&] {
         Step(2);
         EXPECT_EQ(Active(), SceneIndex::store) << "still in the store";
         EXPECT_TRUE(Shown("Not enough panel"));
       }},
      {"the no-video notice, over the store's free-coins offer",
       [&] {
         Load(SceneIndex::store);
         engine::ads::Advertisement::SetOfflineMode(engine::ads::OfflineMode::Unready);  // after the scene's own
         TapAt(Find("Free coins"));
         Step(5);
       },
       [] { return Shown("No video"); },
       [] { return FindButton("Free coins"); },
       [] {}},
      {"the pause menu, over the header's pause control",
       [&] { StartLevel1(); Key(engine::KeyCode::Escape); },
       [] { return engine::FindFirst<PauseMenu>()->isOpen(); },
       [] { return FindButton("Pause"); },
       [&] {
         EXPECT_TRUE(engine::FindFirst<PauseMenu>()->isOpen());
         EXPECT_EQ(engine::Time::timeScale, 0.0f);
       }},
      {"the continue offer, over a colour button",
       [&] { LoseLevel1Once(); },
       [] { return content::DescribeOutcome().rfind("continue", 0) == 0; },
       [] { return ColourButton(); },
       [] { EXPECT_EQ(content::DescribeOutcome().rfind("continue", 0), 0u); }},
      {"the continue offer, over the header's pause control",
       [&] { LoseLevel1Once(); },
       [] { return content::DescribeOutcome().rfind("continue", 0) == 0; },
       [] { return FindButton("Pause"); },
       [] { EXPECT_FALSE(engine::FindFirst<PauseMenu>()->isOpen()); }},
      {"a rewarded video's card, over the offer's decline",
       [&] {
         LoseLevel1Once();
         // A video that plays its whole length (a ready one ends at once, headless).
         engine::ads::Advertisement::SetOfflineMode(engine::ads::OfflineMode::Normal);
         TapAt(Find("Watch video"));
         StepUntil([] { return Shown("House video card"); }, 120);
       },
       [] { return Shown("House video card"); },
       [] { return FindButton("No thanks"); },
       [] { EXPECT_TRUE(Shown("House video card")) << "the video goes on"; }},
      {"the lose screen, over a colour button",
       [&] { LoseLevel1Once(); TapAt(Find("No thanks")); Step(30); },
       [] { return content::DescribeOutcome().rfind("lost", 0) == 0; },
       [] { return ColourButton(); },
       [] {}},
      {"the win screen, over a colour button",
       [&] { StartLevel1(); Ui()->ActiveWinScreen(); Step(30); },
       [] { return content::DescribeOutcome().rfind("won", 0) == 0; },
       [] { return ColourButton(); },
       [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modal);
    FreshStart();
    c.open();
    ASSERT_TRUE(c.shown()) << "the modal is up";
    engine::Button* beneath = c.beneath();
    ASSERT_NE(beneath, nullptr);
    ASSERT_TRUE(beneath->isActiveAndEnabled());
    EXPECT_FALSE(TapPressed(beneath)) << "the control beneath took the tap";
    c.afterwards();
  }
}

}  // namespace
}  // namespace menus_test

// The settings screen on the real home scene: every setting takes effect at once (in the
// scenes built after it, for the layout, keys, marks and motion), survives a restart through
// settings.json, and a damaged settings file costs the player nothing of their saves.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/DesktopSettings.h"
#include "content/Assets.h"
#include "content/scenes/Common.h"
#include "content/scenes/MenuParts.h"
#include "engine/app/Application.h"
#include "engine/render/Render.h"
#include "engine/ui/Translate.h"
#include "flow/PauseMenu.h"
#include "flow/scene_fixture.h"
#include "menus/Mute.h"
#include "menus/SettingsPanel.h"
#include "playfield/Ball.h"
#include "playfield/ColorButton.h"
#include "playfield/ExplosionEffect.h"
#include "playfield/TapMix.h"
#include "playfield/Wall.h"
#include "state/PlayerSettings.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyCode;

class SettingsPanelTest : public flow_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::SceneManager::ClearRegistry();
    Start();
    content::RegisterScenes(sceneOptions);
    PlayerSettings::applyFullscreen = [this](bool on) { windowFullscreen = on; };
  }
  void TearDown() override {
    app::DesktopSettings::Reload();
    SceneTest::TearDown();
  }
  // What the program does at start-up with the settings file of the data directory.
  void Start() {
    app::DesktopSettings::Reload();
    PlayerSettings::ResetStatics();
    engine::PlatformOptions unused;
    app::DesktopSettings::ApplyAtStartup(unused);
  }
  SettingsPanel* OpenPanel() {
    Load(flow_test::kHome);
    content::Tap(FindButton("Settings"));
    Step();
    SettingsPanel* panel = engine::FindFirst<SettingsPanel>();
    EXPECT_TRUE(panel && panel->isOpen());
    return panel;
  }
  static void Key(engine::InputEventType type, KeyCode key) {
    engine::InputEvent e;
    e.type = type;
    e.key = key;
    engine::Input::Queue(e);
  }
  void Press(KeyCode key) {
    Key(engine::InputEventType::KeyDown, key);
    Step();
    Key(engine::InputEventType::KeyUp, key);
    Step();
  }
  static std::string Label(const char* button) {
    return FindButton(button)->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The particles of a wall's burst in level 1, as the player sees it.
  int BurstParticles() {
    Load(flow_test::kLevel1);
    Wall* wall = engine::FindFirst<Wall>();
    MyFunctions::ExplosionEffect::Wall(wall->gameObject());
    Step();
    int most = 0;
    for (auto* ps : engine::FindAll<engine::ParticleSystem>()) most = std::max(most, static_cast<int>(ps->particles().size()));
    return most;
  }
  bool windowFullscreen = false;
};

TEST_F(SettingsPanelTest, EverySettingTakesEffectAndSurvivesARestart) {
  if (!content::HasPlayScene(flow_test::kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  const int fullBurst = BurstParticles();
  SettingsPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);

  content::Tap(FindButton("Sound switch"));
  EXPECT_EQ(Label("Sound switch"), "Off");
  EXPECT_TRUE(engine::AudioListener::pause());
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
  panel->musicSlider->SetValue(0.25f);
  panel->effectsSlider->SetValue(0.5f);
  EXPECT_EQ(engine::AudioListener::musicVolume(), 0.25f);
  EXPECT_EQ(engine::AudioListener::effectsVolume(), 0.5f);
  for (const char* row : {"Colour-blind marks switch", "Motion switch", "Colour buttons hand switch", "Display switch"})
    content::Tap(FindButton(row));
  EXPECT_EQ(Label("Colour-blind marks switch"), "Off");
  EXPECT_FALSE(content::Assets::colourMarks());
  EXPECT_EQ(Label("Motion switch"), "Reduced");
  EXPECT_EQ(Label("Colour buttons hand switch"), "Left");
  EXPECT_EQ(Label("Display switch"), "Full screen");
  EXPECT_TRUE(windowFullscreen);
  content::Tap(FindButton("Mix by taps switch"));
  EXPECT_EQ(Label("Mix by taps switch"), "Always");

  // Binding yellow: a key another colour has, or one the game keeps, is refused with a
  // message and the old key stays; a free one is taken.
  content::Tap(FindButton("Yellow key"));
  Press(KeyCode::J);
  EXPECT_EQ(panel->message->text, "J is already the red key: press another");
  Press(KeyCode::P);
  EXPECT_EQ(panel->message->text, "P is kept for the game: press another");
  // The window's own keys: with Alt held, Return would toggle full screen, not mix.
  Press(KeyCode::LeftAlt);
  EXPECT_EQ(panel->message->text, "LeftAlt is kept for full screen (with Return): press another");
  Press(KeyCode::RightAlt);
  EXPECT_EQ(panel->message->text, "RightAlt is kept for full screen (with Return): press another");
  Press(KeyCode::F11);
  EXPECT_EQ(panel->message->text, "F11 is kept for full screen: press another");
  EXPECT_EQ(PlayerSettings::Current().colourKeys[1], KeyCode::K);
  Press(KeyCode::U);
  EXPECT_EQ(panel->bindingCode(), -1);
  EXPECT_EQ(Label("Yellow key"), "U");
  content::Tap(FindButton("Close"));
  Step();
  EXPECT_FALSE(panel->isOpen());

  auto expectTheChoices = [&](const char* when) {
    SCOPED_TRACE(when);
    const PlayerSettings& s = PlayerSettings::Current();
    EXPECT_EQ(s.musicVolume, 0.25f);
    EXPECT_EQ(s.effectsVolume, 0.5f);
    EXPECT_FALSE(s.colourMarks);
    EXPECT_TRUE(s.reducedMotion);
    EXPECT_TRUE(s.leftHanded);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_EQ(s.colourKeys, (std::array<KeyCode, 3>{KeyCode::J, KeyCode::U, KeyCode::L}));
    EXPECT_EQ(s.tapMixing, PlayerSettings::TapMixing::always);
    // In play: the buttons mirrored with the keys on them, calm bursts.
    ASSERT_LT(BurstParticles(), fullBurst / 2) << "reduced motion: no particle storm";
    EXPECT_GT(BurstParticles(), 0) << "reduced motion: the wall still bursts";
    std::map<int, ColorButton*> byCode;
    for (ColorButton* b : engine::FindAll<ColorButton>()) byCode[b->code()] = b;
    ASSERT_EQ(byCode.size(), 3u);
    EXPECT_GT(byCode[0]->transform()->localPosition().x, byCode[2]->transform()->localPosition().x)
        << "left-handed: red on the right";
    EXPECT_EQ(byCode[1]->GetComponent<engine::Button>()->keys, std::vector<KeyCode>{KeyCode::U});
    EXPECT_EQ(engine::FindFirst<TapMix>()->use, PlayerSettings::TapMixing::always);
    Key(engine::InputEventType::KeyDown, KeyCode::U);
    Step();
    EXPECT_EQ(engine::FindFirst<Ball>()->code(), 1) << "the new key presses yellow";
    Key(engine::InputEventType::KeyUp, KeyCode::U);
    Step();
  };
  expectTheChoices("this run");

  // A restart: the file is read afresh into a fresh process state.
  const std::string file = Read(dir / app::DesktopSettings::kFileName);
  EXPECT_NE(file.find("\"leftHanded\": true"), std::string::npos) << file;
  engine::Engine::Get().Reset();
  Start();
  content::RegisterScenes(sceneOptions);
  expectTheChoices("after a restart");
  EXPECT_EQ(engine::AudioListener::musicVolume(), 0.25f);
  OpenPanel();
  EXPECT_EQ(Label("Sound switch"), "Off") << "the saved mute";
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
}

// Opened from the pause menu, the settings change the paused run in place: the back key and
// the pause key answer the panel alone, the menu and the frozen field wait beneath it, and
// the run resumes where it stood with the buttons on the chosen side, pressed by the chosen
// keys and mixing the chosen way.
TEST_F(SettingsPanelTest, SettingsFromThePauseMenuApplyToTheRunItGoesBackTo) {
  if (!content::HasPlayScene(flow_test::kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  Load(flow_test::kLevel1);
  content::Tap(FindButton("TapToStart"));
  Step(10);
  auto* menu = engine::FindFirst<PauseMenu>();
  ASSERT_NE(menu, nullptr);
  Press(KeyCode::Escape);
  ASSERT_TRUE(menu->isOpen());
  Ball* ball = engine::FindFirst<Ball>();
  const engine::Vector3 ballAt = ball->transform()->position();
  const int codeBefore = ball->code();
  std::map<int, ColorButton*> byCode;
  for (ColorButton* b : engine::FindAll<ColorButton>()) byCode[b->code()] = b;
  ASSERT_EQ(byCode.size(), 3u);
  ASSERT_LT(byCode[0]->transform()->localPosition().x, byCode[2]->transform()->localPosition().x);

  content::Tap(FindButton("Settings"));
  Step();
  SettingsPanel* panel = engine::FindFirst<SettingsPanel>();
  ASSERT_TRUE(panel && panel->isOpen());
  Press(KeyCode::P);  // the pause control's key
  Press(KeyCode::Escape);
  EXPECT_FALSE(panel->isOpen());
  EXPECT_TRUE(menu->isOpen()) << "the keys closed the panel, not the pause menu";
  EXPECT_EQ(engine::Time::timeScale, 0.0f);

  content::Tap(FindButton("Settings"));
  Step();
  Wall* wall = engine::FindFirst<Wall>();
  ASSERT_NE(wall, nullptr);
  const engine::SpritePtr wallLook = wall->GetComponent<engine::SpriteRenderer>()->sprite;
  const engine::SpritePtr redLook = byCode[0]->GetComponent<engine::SpriteRenderer>()->sprite;
  content::Tap(FindButton("Colour buttons hand switch"));
  content::Tap(FindButton("Mix by taps switch"));
  content::Tap(FindButton("Colour-blind marks switch"));
  content::Tap(FindButton("Red key"));
  Press(KeyCode::A);
  content::Tap(FindButton("Close"));
  Step(5);
  EXPECT_TRUE(menu->isOpen());
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  EXPECT_EQ(ball->transform()->position().y, ballAt.y) << "the field stayed frozen";
  EXPECT_GT(byCode[0]->transform()->localPosition().x, byCode[2]->transform()->localPosition().x)
      << "left-handed at once: red on the right";
  EXPECT_EQ(engine::FindFirst<TapMix>()->use, PlayerSettings::TapMixing::always);
  // Without the marks, in the colours they had.
  EXPECT_NE(wall->GetComponent<engine::SpriteRenderer>()->sprite, wallLook);
  EXPECT_EQ(wall->GetComponent<engine::SpriteRenderer>()->sprite, wall->wallSprites[wall->code()]);
  EXPECT_NE(byCode[0]->GetComponent<engine::SpriteRenderer>()->sprite, redLook);
  EXPECT_EQ(byCode[0]->GetComponent<engine::SpriteRenderer>()->sprite, content::Assets::Get().buttonSprites[0]);

  content::Tap(FindButton("Resume"));
  EXPECT_FALSE(menu->isOpen());
  EXPECT_TRUE(StepUntil([] { return engine::Time::timeScale == 1.0f; }, 60 * 3)) << "play goes on after the count";
  EXPECT_EQ(ball->code(), codeBefore);
  Press(KeyCode::J);
  EXPECT_EQ(ball->code(), codeBefore) << "the old red key is free";
  Press(KeyCode::A);
  EXPECT_EQ(ball->code(), 0) << "the new key presses red";
}

// The display row names the mode the window is in: a change made behind the panel's back
// (F11) shows at once, and a change the window system refuses is not shown as made.
TEST_F(SettingsPanelTest, DisplayRowShowsTheWindowsRealMode) {
  PlayerSettings::windowFullscreen = [this] { return windowFullscreen; };
  OpenPanel();
  EXPECT_EQ(Label("Display switch"), "Window");
  windowFullscreen = true;
  Step();
  EXPECT_EQ(Label("Display switch"), "Full screen");
  PlayerSettings::applyFullscreen = [](bool) {};
  content::Tap(FindButton("Display switch"));
  EXPECT_EQ(Label("Display switch"), "Full screen");
  EXPECT_TRUE(PlayerSettings::Current().fullscreen);
}

// A phone's panel has what a phone has: a vibration row (on, kept in settings.json, and off
// while motion is reduced) and full screen as a plain switch, but no colour keys and no
// "Display: Window"; a desktop's has no vibration row.
TEST_F(SettingsPanelTest, APhonesPanelBuzzesAndGoesFullScreenButHasNoKeysOrWindow) {
  OpenPanel();
  EXPECT_EQ(FindButton("Vibration switch"), nullptr) << "a desktop has nothing to buzz";
  EXPECT_NE(FindButton("Red key"), nullptr);

  engine::Application::SetDesktop(false);
  OpenPanel();
  for (const char* gone : {"Red key", "Yellow key", "Blue key", "Display switch"})
    EXPECT_EQ(FindButton(gone), nullptr) << gone;
  EXPECT_EQ(Find("Keys label"), nullptr);
  EXPECT_EQ(Label("Full screen switch"), "Off");
  content::Tap(FindButton("Full screen switch"));
  EXPECT_EQ(Label("Full screen switch"), "On");
  EXPECT_TRUE(windowFullscreen);
  EXPECT_EQ(Label("Vibration switch"), "On");
  content::Tap(FindButton("Vibration switch"));
  EXPECT_EQ(Label("Vibration switch"), "Off");
  EXPECT_NE(Read(dir / app::DesktopSettings::kFileName).find("\"vibration\": false"), std::string::npos);
  content::Tap(FindButton("Vibration switch"));
  content::Tap(FindButton("Motion switch"));
  EXPECT_EQ(Label("Vibration switch"), "Off") << "reduced motion stills it";
  content::Tap(FindButton("Vibration switch"));
  EXPECT_EQ(Label("Vibration switch"), "Off");
  EXPECT_EQ(engine::FindFirst<SettingsPanel>()->message->text, "Vibration stays off while motion is reduced");
  EXPECT_TRUE(PlayerSettings::Current().vibration) << "the player's choice waits for full motion";
  content::Tap(FindButton("Motion switch"));
  EXPECT_EQ(Label("Vibration switch"), "On");
}

// The panel's sound row and the home's sound switch are one switch: a change through either
// shows in the other at once, and the last one survives a restart.
TEST_F(SettingsPanelTest, SoundRowAndSoundSwitchAlwaysAgree) {
  auto iconMuted = [] {
    Mute* icon = engine::FindFirst<Mute>();
    return icon && icon->GetComponent<engine::UIImage>()->sprite == icon->muteSprite[1];
  };
  SettingsPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  content::Tap(FindButton("Sound switch"));
  EXPECT_EQ(Label("Sound switch"), "Off");
  EXPECT_TRUE(Mute::isMute);
  EXPECT_TRUE(iconMuted()) << "the switch on home shows the panel's change";
  content::Tap(FindButton("Close"));
  Step();

  content::Tap(FindButton("Sound"));
  EXPECT_FALSE(iconMuted());
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  content::Tap(FindButton("Settings"));
  Step();
  EXPECT_EQ(Label("Sound switch"), "On") << "the panel shows the switch's change";
  content::Tap(FindButton("Sound switch"));
  EXPECT_EQ(Label("Sound switch"), "Off");
  EXPECT_TRUE(Mute::isMute);
  EXPECT_TRUE(iconMuted());
  EXPECT_TRUE(engine::AudioListener::pause());
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);

  engine::Engine::Get().Reset();
  Start();
  content::RegisterScenes(sceneOptions);
  OpenPanel();
  EXPECT_EQ(Label("Sound switch"), "Off");
  EXPECT_TRUE(iconMuted());
  EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
}

// The open panel is a modal layer over home for the one focus of the arrow keys and the
// d-pad: they walk its rows and never the home buttons beneath, Enter presses the row it is
// on, and while a colour key is being bound the key pressed is the binding's alone.
TEST_F(SettingsPanelTest, KeysAndTheDpadWalkOnlyTheOpenPanel) {
  SettingsPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  Press(KeyCode::Down);
  EXPECT_EQ(engine::Button::focused(), FindButton("Sound switch")) << "the panel's top row, not home's first focus";
  for (int i = 0; i < 3; ++i) Press(KeyCode::Up);
  EXPECT_EQ(engine::Button::focused(), FindButton("Sound switch")) << "nothing over the top row, home's switch is beneath";
  Press(KeyCode::PadDown);
  EXPECT_EQ(engine::Button::focused(), FindButton("Colour-blind marks switch")) << "the d-pad walks on from the arrows' focus";
  Press(KeyCode::Return);
  EXPECT_EQ(Label("Colour-blind marks switch"), "Off");
  EXPECT_TRUE(panel->isOpen());

  engine::Button::SetFocus(FindButton("Red key"));
  Press(KeyCode::Space);
  ASSERT_EQ(panel->bindingCode(), 0);
  Press(KeyCode::Return);
  EXPECT_EQ(panel->bindingCode(), -1) << "Enter was bound, not pressed on the focused row";
  EXPECT_EQ(PlayerSettings::Current().colourKeys[0], KeyCode::Return);
  EXPECT_EQ(engine::Button::focused(), FindButton("Red key"));

  Press(KeyCode::Escape);
  ASSERT_FALSE(panel->isOpen());
  EXPECT_EQ(engine::Button::focused(), FindButton("Play levels")) << "the focus stays in view, on home's own first";
}

// "How to play" can be read again at any time from the settings, of home and of the pause
// menu alike: the controls as the settings tell them now, on a card over the panel that the
// back key or "Got it" takes away, back to the panel, and that keeps the focus to itself.
TEST_F(SettingsPanelTest, HowToPlayCanBeReadAgainFromTheSettings) {
  auto lines = [] {
    std::vector<std::string> out;
    for (int i = 1; i <= 8; ++i)
      if (engine::GameObject* line = Find("How to play line " + std::to_string(i)))
        if (line->activeInHierarchy() && !line->GetComponent<engine::Text>()->text.empty())
          out.push_back(line->GetComponent<engine::Text>()->text);
    return out;
  };
  SettingsPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->howToPlayShown());
  content::Tap(FindButton("How to play"));
  Step();
  ASSERT_TRUE(panel->howToPlayShown());
  const std::vector<std::string> first = lines();
  EXPECT_EQ(first, content::HowToPlayLines());
  EXPECT_THAT(first, ::testing::Contains("Touch only walls of the ball's colour."));
  Press(KeyCode::Down);
  EXPECT_EQ(engine::Button::focused(), FindButton("Got it")) << "the rows beneath are out of reach";
  Press(KeyCode::Escape);
  EXPECT_FALSE(panel->howToPlayShown());
  EXPECT_TRUE(panel->isOpen()) << "the back key took the card away, not the panel";

  // Told afresh as the settings now make it.
  PlayerSettings::Current().tapMixing = PlayerSettings::TapMixing::always;
  content::Tap(FindButton("How to play"));
  Step();
  EXPECT_THAT(lines(), ::testing::Contains("To mix colours, press two in turn:"));
  EXPECT_NE(lines(), first);
  content::Tap(FindButton("Got it"));
  Step();
  EXPECT_FALSE(panel->howToPlayShown());
  EXPECT_TRUE(panel->isOpen());

  Load(flow_test::kLevel1);  // the pause menu's settings
  auto* pause = engine::FindFirst<PauseMenu>();
  ASSERT_NE(pause, nullptr);
  content::Tap(FindButton("Pause"));
  content::Tap(FindButton("Settings"));
  Step();
  content::Tap(FindButton("How to play"));
  Step();
  EXPECT_TRUE(engine::FindFirst<SettingsPanel>()->howToPlayShown());
  EXPECT_FALSE(lines().empty());
}

TEST_F(SettingsPanelTest, BackKeyClosesThePanelAndOnlyThenLeavesHome) {
  SettingsPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  Press(KeyCode::Escape);
  EXPECT_FALSE(panel->isOpen());
  EXPECT_FALSE(engine::Engine::Get().quitRequested()) << "the back key closed the panel, not the game";
  Press(KeyCode::Escape);  // home asks first
  EXPECT_FALSE(engine::Engine::Get().quitRequested());
  Press(KeyCode::Escape);
  EXPECT_TRUE(engine::Engine::Get().quitRequested());
}

TEST_F(SettingsPanelTest, DamagedSettingsFileIsReportedOnceAndLeavesTheSavesUntouched) {
  Load(flow_test::kHome);  // the game is up: the store writes as it always does
  SaveStore::Save("saveCoins", 1234);
  SaveStore::Save(SettingsPanel::saveIsMute, true);
  std::vector<fs::path> saves;
  for (const auto& e : fs::directory_iterator(dir)) saves.push_back(e.path());
  ASSERT_GE(saves.size(), 2u);
  std::ofstream(dir / app::DesktopSettings::kFileName) << "{\"leftHanded\": tru";

  // A restart on the damaged file.
  engine::Engine::Get().Reset();
  engine::Debug::ClearEntries();
  Start();
  content::RegisterScenes(sceneOptions);
  int lines = 0;
  for (const auto& e : engine::Debug::entries()) lines += e.message.find("settings.json") != std::string::npos;
  EXPECT_EQ(lines, 1) << "one line names the damaged file";
  const PlayerSettings defaults;
  EXPECT_EQ(PlayerSettings::Current().leftHanded, defaults.leftHanded);
  EXPECT_EQ(PlayerSettings::Current().colourKeys, defaults.colourKeys);

  // The player's next change replaces the damaged file with a whole one; every save file is
  // still there and reads as it did.
  SettingsPanel* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Label("Sound switch"), "Off");
  content::Tap(FindButton("Colour buttons hand switch"));
  app::DesktopSettings::Reload();
  EXPECT_TRUE(app::DesktopSettings::Get().leftHanded);
  for (const fs::path& path : saves) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_EQ(SaveStore::Load("saveCoins", 0), 1234);
  EXPECT_TRUE(SaveStore::Load(SettingsPanel::saveIsMute, false));
}

}  // namespace

// The Language row on home: the system's choice first, then every catalogue the game has;
// a new one writes home again in it with the panel still open, and it is what the next
// start speaks, whatever the system asks for.
TEST_F(SettingsPanelTest, LanguageRowRewritesHomeInItAndIsKeptForTheNextStart) {
  engine::SetCatalogueDirectories({std::string(HUEBOUND_BINARY_DIR) + "/test-locale"});
  ASSERT_EQ(engine::InstalledLanguages(), std::vector<std::string>{"xx"}) << "the tests' pseudo-language";
  ASSERT_TRUE(engine::SetLanguage("xx"));
  const std::string play = engine::tr("Play levels");
  ASSERT_NE(play, "Play levels");
  engine::SetLanguage("");

  SettingsPanel* panel = OpenPanel();
  EXPECT_EQ(Label("Language switch"), "System");
  content::Tap(FindButton("Language switch"));
  Step(2);  // home is built again
  panel = engine::FindFirst<SettingsPanel>();
  ASSERT_TRUE(panel && panel->isOpen()) << "the panel stays open over the rewritten home";
  EXPECT_EQ(engine::Language(), "xx");
  EXPECT_EQ(Label("Play levels"), play);
  EXPECT_EQ(Label("Language switch"), "xx") << "a language the game has no name for shows its code";
  EXPECT_THAT(Read(app::DesktopSettings::path()), testing::HasSubstr("\"language\": \"xx\""));
  // The notices built once for the whole process speak it too when they next show.
  engine::GameObject* notice = Find("No internet");
  ASSERT_NE(notice, nullptr);
  notice->SetActive(true);
  Step();
  EXPECT_EQ(notice->transform()->GetChild(0)->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text,
            engine::tr("No internet connection"));
  EXPECT_NE(engine::tr("No internet connection"), "No internet connection");
  notice->SetActive(false);

  // The next start speaks it even when the system asks for another.
  engine::SetLanguage("");
  Start();
  PlayerSettings::ApplyLanguage();
  EXPECT_EQ(engine::Language(), "xx");

  // Round again to the system's, which here is the source texts.
  panel = OpenPanel();
  content::Tap(FindButton("Language switch"));
  Step(2);
  EXPECT_EQ(engine::Language(), "");
  EXPECT_EQ(Label("Play levels"), "Play levels");
  EXPECT_EQ(Label("Language switch"), "System");
  EXPECT_THAT(Read(app::DesktopSettings::path()), testing::HasSubstr("\"language\": \"\""));
}

// Gamepads in the real scenes, through SDL's game controller API with SDL's virtual
// joystick standing in for a pad: the face buttons mix like the colour keys, Start pauses,
// B is the back key, the d-pad walks the menu buttons and A presses the one it is on, and a
// pad plugged in or pulled out mid-game is taken up or lets go of what it held.
#include <SDL.h>

#include <cstdlib>

#include "flow/PauseMenu.h"
#include "app/DesktopSettings.h"
#include "engine/sdl/SdlWindow.h"
#include "flow/scene_fixture.h"
#include "playfield/Ball.h"
#include "playfield/ColorButton.h"

namespace {

class GamepadTest : public flow_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::SceneManager::ClearRegistry();
    app::DesktopSettings::Reload();
    content::RegisterScenes(sceneOptions);
    // A window nobody sees: the pads do not need one, the platform does.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // SDL drops pad input while no window of the game has the keyboard focus, and an
    // offscreen window never gets it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    engine::PlatformOptions options;
    options.windowWidth = 180;
    options.windowHeight = 320;
    options.vsync = false;
    options.forceSoftwareRenderer = true;
    ASSERT_TRUE(platform.Init(options)) << "the offscreen window does not open";
    Plug();
  }
  void TearDown() override {
    Unplug();
    platform.Shutdown();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
    engine::Application::SetHeadless(true);
    app::DesktopSettings::Reload();
    SceneTest::TearDown();
  }

  void Plug() {
    device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(device);  // the test's own handle, to move the buttons
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    Frame();
    ASSERT_EQ(platform.gamepadCount(), 1);
  }
  void Unplug() {
    if (!joystick) return;
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device);
    Frame();
  }
  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
    Frame();
  }
  void Tap(SDL_GameControllerButton button) {
    Set(button, true);
    Set(button, false);
  }
  // One frame as the program runs it: the platform's events, then the engine.
  void Frame() {
    platform.PollEvents();
    Step();
  }

  engine::sdl::SdlPlatform platform;
  int device = -1;
  SDL_Joystick* joystick = nullptr;  // the test's handle on the virtual pad
};

TEST_F(GamepadTest, FaceButtonsHeldTogetherMixAndAPadPulledOutLetsGo) {
  if (!content::HasPlayScene(flow_test::kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  Load(flow_test::kLevel1);
  Ball* ball = engine::FindFirst<Ball>();
  ASSERT_NE(ball, nullptr);
  struct Case {
    std::vector<SDL_GameControllerButton> held;
    int code;
    const char* colour;
  };
  const Case cases[] = {
      {{SDL_CONTROLLER_BUTTON_X}, 0, "red"},
      {{SDL_CONTROLLER_BUTTON_Y}, 1, "yellow"},
      {{SDL_CONTROLLER_BUTTON_A}, 2, "blue"},
      {{SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_A}, 4, "purple"},
      {{SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_Y}, 5, "green"},
      {{SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_A}, 6, "white"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    for (auto b : c.held) Set(b, true);
    EXPECT_EQ(ball->code(), c.code);
    for (auto b : c.held) Set(b, false);
    EXPECT_EQ(ball->code(), c.code) << "the ball keeps its colour once the buttons are let go";
  }

  // Pulled out while red and blue are held: the buttons let go, the ball stays purple, and
  // the next colour comes fresh rather than mixed with the stuck ones.
  Set(SDL_CONTROLLER_BUTTON_X, true);
  Set(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_EQ(ball->code(), 4);
  Unplug();
  EXPECT_EQ(platform.gamepadCount(), 0);
  for (ColorButton* b : engine::FindAll<ColorButton>()) EXPECT_FALSE(b->GetComponent<engine::Button>()->isHeld());
  EXPECT_EQ(ball->code(), 4);
  Plug();
  Set(SDL_CONTROLLER_BUTTON_Y, true);
  EXPECT_EQ(ball->code(), 1) << "a pad plugged in mid-game plays at once";
}

TEST_F(GamepadTest, StartPausesAndBGoesBack) {
  if (!content::HasPlayScene(flow_test::kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  Load(flow_test::kLevel1);
  Tap(SDL_CONTROLLER_BUTTON_A);  // A starts play, as a tap does
  ASSERT_FALSE(TapToStartShown());
  Tap(SDL_CONTROLLER_BUTTON_START);
  ASSERT_NE(engine::FindFirst<PauseMenu>(), nullptr);
  EXPECT_TRUE(engine::FindFirst<PauseMenu>()->isOpen()) << "Start opens the pause menu";
  EXPECT_EQ(engine::Time::timeScale, 0.0f);

  for (auto back : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK}) {
    Load(flow_test::kEndlessSelect);
    Tap(back);
    EXPECT_TRUE(StepUntil([] { return Active() == flow_test::kHome; }, 60)) << "from the endless select";
  }
}

TEST_F(GamepadTest, DpadWalksTheMenuButtonsAndAPressesTheOneItIsOn) {
  Load(flow_test::kHome);
  EXPECT_EQ(engine::Button::focused(), nullptr) << "no focus ring before the d-pad is used";
  Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_NE(engine::Button::focused(), nullptr);
  EXPECT_EQ(engine::Button::focused(), FindButton("Play levels")) << "the first press lands on the screen's first focus";
  Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(engine::Button::focused(), FindButton("Endless"));
  Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
  Tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // nothing to the left: it stays
  EXPECT_EQ(engine::Button::focused(), FindButton("Play levels"));
  Tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(StepUntil([] { return Active() == flow_test::kNormalSelect; }, 60));
}

}  // namespace

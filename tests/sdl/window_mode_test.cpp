// Full screen and back in a real window on a private X server with no window manager, as a
// player on a bare X session has it: after F11 or the settings' display row the window
// really has the size the picture is drawn for (what the X server shows is the whole
// layout, not a stale, cropped one), and the settings screen names the mode it is in.
#include <cstdlib>
#include <memory>

#include "X11Probe.h"
#include "Xvfb.h"
#include "engine/sdl/PngFile.h"
#include "engine/sdl/SdlWindow.h"
#include "flow/scene_fixture.h"
#include "menus/SettingsPanel.h"
#include "state/PlayerSettings.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 1024;  // Xvfb's screen (its default here)
constexpr int kWindowWidth = 540, kWindowHeight = 960;

class WindowModeTest : public flow_test::SceneTest {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<testing_support::Xvfb>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    SceneTest::SetUp();
    if (!server->available()) GTEST_SKIP() << "Xvfb is not installed or does not start";
    engine::SceneManager::ClearRegistry();
    content::RegisterScenes(sceneOptions);
    setenv("DISPLAY", server->display().c_str(), 1);
    engine::PlatformOptions o;
    o.windowWidth = kWindowWidth;
    o.windowHeight = kWindowHeight;
    o.vsync = false;
    ASSERT_TRUE(platform.Init(o));
    // As the program hands the window to the settings.
    PlayerSettings::applyFullscreen = [this](bool on) { platform.SetFullscreen(on); };
    PlayerSettings::windowFullscreen = [this] { return platform.windowState().fullscreen; };
  }
  void TearDown() override {
    platform.Shutdown();
    engine::Application::SetHeadless(true);
    SceneTest::TearDown();
  }
  // Frames as the program runs them.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      platform.PollEvents();
      Step();
      platform.Render();
    }
  }
  void PressF11() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = SDLK_F11;
      e.key.windowID = SDL_GetWindowID(platform.window());
      SDL_PushEvent(&e);
    }
  }
  static std::string DisplayLabel() {
    return FindButton("Display switch")->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text;
  }

  static inline std::unique_ptr<testing_support::Xvfb> server;
  engine::sdl::SdlPlatform platform;
};

TEST_F(WindowModeTest, EveryModeChangeLeavesTheLayoutOnTheWindowsRealSize) {
  Load(flow_test::kHome);
  content::Tap(FindButton("Settings"));
  Frames(3);
  ASSERT_EQ(DisplayLabel(), "Window");
  struct Case {
    const char* how;
    bool fullscreen;
  };
  for (Case c : {Case{"F11", true}, Case{"display row", false}, Case{"display row", true}, Case{"F11", false}}) {
    SCOPED_TRACE(std::string(c.how) + (c.fullscreen ? " to full screen" : " to a window"));
    if (std::string(c.how) == "F11") PressF11();
    else content::Tap(FindButton("Display switch"));
    Frames(3);
    EXPECT_EQ(DisplayLabel(), c.fullscreen ? "Full screen" : "Window");
    EXPECT_EQ(PlayerSettings::Current().fullscreen, c.fullscreen);
    const int w = c.fullscreen ? kScreenWidth : kWindowWidth, h = c.fullscreen ? kScreenHeight : kWindowHeight;
    auto real = testing_support::RealWindowSize(platform.window());
    ASSERT_TRUE(real);
    EXPECT_EQ(real->width, w);
    EXPECT_EQ(real->height, h);
    // The picture is drawn for that size...
    const auto box = platform.letterbox();
    EXPECT_EQ(box.drawableWidth, w);
    EXPECT_EQ(box.drawableHeight, h);
    // ... and the X server shows all of it: the letterboxed canvas, bars and card where the
    // drawn frame has them.
    const std::string png = (dir / "frame.png").string();
    ASSERT_TRUE(platform.SaveScreenshot(png));
    auto drawn = engine::sdl::ReadPng(png);
    auto shown = testing_support::RealWindowPixels(platform.window());
    ASSERT_TRUE(drawn && shown);
    ASSERT_EQ(drawn->width, shown->width);
    ASSERT_EQ(drawn->height, shown->height);
    int differ = 0, samples = 0;
    for (int y = h / 40; y < h; y += h / 20)
      for (int x = w / 40; x < w; x += w / 20) {
        ++samples;
        const uint8_t *a = drawn->at(x, y), *b = shown->at(x, y);
        differ += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
      }
    EXPECT_LE(differ, samples / 50) << differ << " of " << samples << " points differ from the drawn frame";
  }
}

}  // namespace

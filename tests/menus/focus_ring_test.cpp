// The keyboard and gamepad focus shows on every screen of the game: a key that walks or
// shows the focus puts a ring around the focused control in the frame's draw list, on the
// menus, the store, the settings, the cards and the play scene's pause and result screens.
#include <functional>

#include "engine/render/DrawList.h"
#include "menus/SettingsPanel.h"
#include "menus/menu_fixture.h"

namespace menus_test {
namespace {

using engine::DrawCommand;

class FocusRingTest : public MenuTest {
 protected:
  void SetUp() override {
    sceneOptions.ads = "offline";
    MenuTest::SetUp();
  }

  // Whether this frame draws the focus ring around the button: its band on all four sides,
  // clear of the button's own rectangle.
  static bool RingedInTheFrame(const engine::Button* b) {
    const engine::Letterbox box = engine::Letterbox::Fit(1080, 1920);
    engine::DrawList list;
    engine::BuildDrawList(box, {}, list);
    const auto* rect = b->GetComponent<engine::UIRect>();
    const engine::Vector2 c = b->transform()->position();
    const float left = box.CanvasToPixelX(c.x - rect->size.x / 2), right = box.CanvasToPixelX(c.x + rect->size.x / 2);
    const float top = box.CanvasToPixelY(c.y + rect->size.y / 2), bottom = box.CanvasToPixelY(c.y - rect->size.y / 2);
    bool above = false, below = false, before = false, after = false;
    for (const DrawCommand& d : list.commands) {
      if (d.kind != DrawCommand::Kind::Fill || !(d.color == engine::kFocusRingColor)) continue;
      if (d.rect.y + d.rect.h <= top && d.rect.x <= left && d.rect.x + d.rect.w >= right) above = true;
      if (d.rect.y >= bottom && d.rect.x <= left && d.rect.x + d.rect.w >= right) below = true;
      if (d.rect.x + d.rect.w <= left && d.rect.y <= top && d.rect.y + d.rect.h >= bottom) before = true;
      if (d.rect.x >= right && d.rect.y <= top && d.rect.y + d.rect.h >= bottom) after = true;
    }
    return above && below && before && after;
  }
};

struct Case {
  const char* screen;
  std::function<void()> open;
  const char* focused;  // after one Down
};

TEST_F(FocusRingTest, TheFocusedControlIsRingedOnEveryScreen) {
  if (!content::HasPlayScene(SceneIndex::firstLevel)) GTEST_SKIP() << "level 1 has no data yet";
  const Case cases[] = {
      {"home", [&] { Load(SceneIndex::home); }, "Play levels"},
      // A tap closes the first visit's hint.
      {"the level select", [&] { Load(SceneIndex::normalSelect); TapAt(Find("Title")); }, "Level 01"},
      {"the endless select", [&] { Load(SceneIndex::endlessSelect); TapAt(Find("Title")); }, "Jump"},
      {"the store", [&] { Load(SceneIndex::store); }, "Face slot 1"},
      {"the settings", [&] { Load(SceneIndex::home); engine::FindFirst<SettingsPanel>()->Open(); Step(); },
       "Sound switch"},
      {"the Quit? card", [&] { Load(SceneIndex::home); Key(engine::KeyCode::Escape); }, "Stay"},
      {"the pause menu",
       [&] {
         Load(SceneIndex::firstLevel);
         TapAt(Find("TapToStart"));
         Key(engine::KeyCode::Escape);
       },
       "Resume"},
      {"the result screen",
       [&] {
         Load(SceneIndex::firstLevel);
         TapAt(Find("TapToStart"));
         Ui()->ActiveWinScreen();
         Step(60);
       },
       "MultiplierOffer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    Restart();
    c.open();
    Key(engine::KeyCode::Down);
    engine::Button* focused = engine::Button::focused();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->gameObject()->name, c.focused);
    EXPECT_TRUE(RingedInTheFrame(focused));
  }
}

}  // namespace
}  // namespace menus_test

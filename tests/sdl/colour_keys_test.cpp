// The desktop's colour keys in the real level 1 scene: keys held together mix like fingers
// on the colour buttons, two giving orange, purple or green and all three white.
#include <vector>

#include "app/DesktopSettings.h"
#include "engine/app/Input.h"
#include "flow/scene_fixture.h"
#include "playfield/Ball.h"
#include "playfield/ColorButton.h"

namespace {

class ColourKeysTest : public flow_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::SceneManager::ClearRegistry();
    app::DesktopSettings::Reload();  // the keys of this test's (empty) data directory
    app::DesktopSettings::Get().ApplyTo(sceneOptions);
    content::RegisterScenes(sceneOptions);
  }
  void TearDown() override {
    app::DesktopSettings::Reload();
    SceneTest::TearDown();
  }
  static void Key(engine::InputEventType type, engine::KeyCode key) {
    engine::InputEvent e;
    e.type = type;
    e.key = key;
    engine::Input::Queue(e);
  }
};

TEST_F(ColourKeysTest, KeysHeldTogetherMixAndAllThreeGiveWhite) {
  if (!content::HasPlayScene(flow_test::kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  Load(flow_test::kLevel1);
  Ball* ball = engine::FindFirst<Ball>();
  ASSERT_NE(ball, nullptr);
  const auto keys = app::DesktopSettings::Get().colourKeys;
  // Level 1 keeps the buttons in colour-code order: red, yellow, blue on the three keys.
  for (ColorButton* b : engine::FindAll<ColorButton>()) {
    auto& bound = b->GetComponent<engine::Button>()->keys;
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0], keys[b->code()]);
  }

  struct Case {
    std::vector<int> held;  // indices into the colour keys, pressed one frame apart
    int code;
    const char* colour;
  };
  const Case cases[] = {
      {{0}, 0, "red"},        {{1}, 1, "yellow"},       {{2}, 2, "blue"},
      {{0, 1}, 3, "orange"},  {{0, 2}, 4, "purple"},    {{2, 1}, 5, "green"},
      {{0, 1, 2}, 6, "white"}, {{2, 0, 1}, 6, "white"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    for (int k : c.held) {
      Key(engine::InputEventType::KeyDown, keys[k]);
      Step();
    }
    EXPECT_EQ(ball->code(), c.code);
    for (int k : c.held) Key(engine::InputEventType::KeyUp, keys[k]);
    Step();
    EXPECT_EQ(ball->code(), c.code) << "the ball keeps its colour once the keys are let go";
  }
}

}  // namespace

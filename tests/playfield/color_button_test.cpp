// Colour buttons on a real jump scene, pressed through their Button controls as the keys
// and fingers would: mixing, counting a held press once, releasing, press feedback and
// the shuffle.
#include <algorithm>

#include "engine/core/Random.h"
#include "playfield/Arrange.h"
#include "playfield/play_fixture.h"

namespace {

using play_test::JumpLevel;
using play_test::PlayTest;

class ColorButtons : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    LoadJson(9, JumpLevel());
    for (ColorButton* b : Buttons()) byCode[b->code()] = ButtonOf(b);
    ASSERT_NE(byCode[0], nullptr);
    ASSERT_NE(byCode[1], nullptr);
    ASSERT_NE(byCode[2], nullptr);
  }
  engine::Button* byCode[3] = {};
  int BallCode() { return TheBall()->code(); }
};

TEST_F(ColorButtons, RedThenBlueMixPurpleThatOutlastsTheRelease) {
  byCode[0]->Press();
  EXPECT_EQ(BallCode(), 0);
  byCode[2]->Press();
  EXPECT_EQ(BallCode(), 4);
  byCode[2]->Release(true);
  EXPECT_EQ(BallCode(), 4);
  byCode[0]->Release(true);
  EXPECT_EQ(BallCode(), 4);
  EXPECT_EQ(Ball::ballGeneralCode, 0);
  byCode[1]->Press();
  EXPECT_EQ(BallCode(), 1);
  byCode[1]->Release(true);
}

TEST_F(ColorButtons, MixingTable) {
  struct Case {
    std::vector<int> held;
    int code;
  };
  for (const Case& c : {Case{{0}, 0}, Case{{1}, 1}, Case{{2}, 2}, Case{{0, 1}, 3}, Case{{0, 2}, 4}, Case{{1, 2}, 5},
                        Case{{0, 1, 2}, 6}}) {
    for (int code : c.held) byCode[code]->Press();
    EXPECT_EQ(BallCode(), c.code);
    for (int code : c.held) byCode[code]->Release(true);
  }
}

TEST_F(ColorButtons, AFingerStillDownKeepsMixingWithTheNextButton) {
  byCode[0]->Press();
  byCode[1]->Press();   // orange
  byCode[1]->Release(true);
  byCode[2]->Press();   // red still held: red + yellow (counted) + blue
  EXPECT_EQ(BallCode(), 6);
}

TEST_F(ColorButtons, AHeldPressCountsOnce) {
  ColorButton* red = byCode[0]->GetComponent<ColorButton>();
  red->ChangeBallSprite();
  red->ChangeBallSprite();
  EXPECT_EQ(Ball::ballGeneralCode, 2);
  EXPECT_EQ(BallCode(), 0);
  // A second key on the same button joins the hold without a second press.
  byCode[0]->Press();
  byCode[0]->Press();
  EXPECT_EQ(BallCode(), 0);
}

TEST_F(ColorButtons, PressesWhilePlayIsNotRunningOnlyChangeTheScale) {
  Game::started = false;
  const engine::Vector3 scale = byCode[2]->transform()->localScale();
  byCode[2]->Press();
  EXPECT_EQ(BallCode(), 6);
  EXPECT_EQ(Ball::ballGeneralCode, 0);
  EXPECT_NEAR(byCode[2]->transform()->localScale().x, scale.x * ColorButton::kPressScale, 1e-5);
  byCode[2]->Release(true);
  EXPECT_NEAR(byCode[2]->transform()->localScale().x, scale.x, 1e-5);
}

TEST_F(ColorButtons, KeysPressTheButtons) {
  engine::Input::Queue({engine::InputEventType::KeyDown, engine::KeyCode::J});
  engine::Input::Queue({engine::InputEventType::KeyDown, engine::KeyCode::L});
  Step();
  EXPECT_EQ(BallCode(), 4);
  engine::Input::Queue({engine::InputEventType::KeyUp, engine::KeyCode::J});
  engine::Input::Queue({engine::InputEventType::KeyUp, engine::KeyCode::L});
  Step();
  EXPECT_EQ(BallCode(), 4);
  EXPECT_EQ(Ball::ballGeneralCode, 0);
  engine::Input::Queue({engine::InputEventType::KeyDown, engine::KeyCode::K});
  Step();
  EXPECT_EQ(BallCode(), 1);
}

TEST_F(ColorButtons, ShuffleLeavesAPermutationWithMatchingSprites) {
  std::vector<engine::Ref<ColorButton>> buttons;
  for (ColorButton* b : Buttons()) buttons.emplace_back(b);
  std::map<std::vector<int>, int> seen;
  for (int i = 0; i < 600; ++i) {
    MyFunctions::Arrange::RandomColorButtons(buttons);
    std::vector<int> codes;
    for (auto& b : buttons) {
      codes.push_back(b->code());
      EXPECT_EQ(b->GetComponent<engine::SpriteRenderer>()->sprite, b->buttonSprites[b->code()]);
    }
    std::vector<int> sorted = codes;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, (std::vector<int>{0, 1, 2}));
    seen[codes]++;
  }
  EXPECT_EQ(seen.size(), 6u);  // every arrangement turns up
}

}  // namespace

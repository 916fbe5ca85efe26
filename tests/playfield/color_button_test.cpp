// Colour buttons on a real jump scene, pressed through their Button controls as the keys
// and fingers would: mixing, counting a held press once, releasing, press feedback, the
// shuffle, the keys the desktop settings give the buttons and the labels that show them.
#include <algorithm>
#include <map>
#include <set>

#include "app/DesktopSettings.h"
#include "engine/core/Random.h"
#include "playfield/Arrange.h"
#include "playfield/play_fixture.h"
#include "state/Mode.h"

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

// The desktop settings choose the keys; each button takes the key of its starting colour.
TEST_F(PlayTest, ColourButtonsTakeTheirKeysFromTheDesktopSettings) {
  app::DesktopSettings::Reload();
  app::DesktopSettings::Get().colourKeys = {engine::KeyCode::A, engine::KeyCode::S, engine::KeyCode::D};
  LoadJson(9, JumpLevel());
  app::DesktopSettings::Reload();  // later tests get the defaults again
  const std::map<int, engine::KeyCode> expected = {
      {0, engine::KeyCode::A}, {1, engine::KeyCode::S}, {2, engine::KeyCode::D}};
  ASSERT_EQ(Buttons().size(), 3u);
  for (ColorButton* b : Buttons()) EXPECT_EQ(ButtonOf(b)->keys, std::vector<engine::KeyCode>{expected.at(b->code())});

  engine::Input::Queue({engine::InputEventType::KeyDown, engine::KeyCode::A});
  engine::Input::Queue({engine::InputEventType::KeyDown, engine::KeyCode::D});
  Step();
  EXPECT_EQ(TheBall()->code(), 4) << "A and D held: red and blue give purple";
  engine::Input::Queue({engine::InputEventType::KeyUp, engine::KeyCode::A});
  engine::Input::Queue({engine::InputEventType::KeyUp, engine::KeyCode::D});
  engine::Input::Queue({engine::InputEventType::KeyDown, engine::KeyCode::J});
  Step();
  EXPECT_EQ(TheBall()->code(), 4) << "the default key J no longer presses anything";
}

// In the swapping colour mode the codes move between the buttons; each key label stays under
// its own button and keeps showing that button's key.
TEST_F(ColorButtons, KeyLabelsStayWithTheirButtonsThroughShuffles) {
  struct Seen {
    engine::Button* button;
    std::string text;
    engine::Vector3 at;
  };
  std::vector<content::ColourKeyLabel*> labels = engine::FindAll<content::ColourKeyLabel>();
  ASSERT_EQ(labels.size(), 3u);
  const engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  std::vector<Seen> before;
  for (content::ColourKeyLabel* l : labels) {
    ASSERT_TRUE(l->button);
    auto* text = l->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, engine::KeyName(l->button->keys.front()));
    // Under its button: the same column, below the button's rim.
    const engine::Vector2 button = camera->WorldToCanvas(engine::Vector2(l->button->transform()->position()));
    const engine::Vector2 label = engine::Vector2(l->transform()->position());
    EXPECT_NEAR(label.x, button.x, 0.5f);
    const float radius = l->button->circleRadius / (2 * camera->orthographicSize) * engine::Canvas::kHeight;
    EXPECT_LT(label.y, button.y - radius);
    before.push_back({l->button.get(), text->text, l->transform()->position()});
  }
  EXPECT_EQ(before[0].text, "J");
  EXPECT_EQ(before[1].text, "K");
  EXPECT_EQ(before[2].text, "L");

  Game::colorMode = MyFunctions::Mode::colors6Swap;
  std::set<std::vector<int>> arrangements;
  StartPlay();
  for (int i = 0; i < 40; ++i) {
    TheLevel()->ChangeButtonsColors();
    Step();
    std::vector<int> codes;
    for (size_t k = 0; k < labels.size(); ++k) {
      EXPECT_EQ(labels[k]->button.get(), before[k].button);
      EXPECT_EQ(labels[k]->GetComponent<engine::Text>()->text, before[k].text);
      // The camera moves with the ball and carries the buttons: the labels stay put on screen.
      EXPECT_NEAR(labels[k]->transform()->position().x, before[k].at.x, 0.01f);
      EXPECT_NEAR(labels[k]->transform()->position().y, before[k].at.y, 0.01f);
      codes.push_back(before[k].button->GetComponent<ColorButton>()->code());
    }
    arrangements.insert(codes);
  }
  EXPECT_GT(arrangements.size(), 1u) << "the codes did move between the buttons";

  // A hidden button hides its label.
  before[1].button->gameObject()->SetActive(false);
  Step();
  EXPECT_FALSE(labels[1]->GetComponent<engine::Text>()->enabled());
  EXPECT_TRUE(labels[0]->GetComponent<engine::Text>()->enabled());

  // A key bound anew during the run (the settings over the pause menu) shows at once; a
  // button left with no key shows none.
  before[0].button->keys = {engine::KeyCode::Q};
  before[2].button->keys.clear();
  Step();
  EXPECT_EQ(labels[0]->GetComponent<engine::Text>()->text, "Q");
  EXPECT_EQ(labels[2]->GetComponent<engine::Text>()->text, "");
}

}  // namespace

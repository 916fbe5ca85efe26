// What the player sees of the real screens, checked on their objects: every control lies
// wholly on screen and clear of the others, its plate fills exactly the area that takes
// the press, the tap-to-start band never hides the ball, and the endless header shows the
// mode's record where a level shows its progress.
#include <algorithm>
#include <vector>

#include "content/art/ArtLibrary.h"
#include "engine/app/Application.h"
#include "engine/render/DrawList.h"
#include "engine/render/Render.h"
#include "flow/scene_fixture.h"
#include "playfield/Ball.h"
#include "state/PlayerSettings.h"

namespace flow_test {
namespace {

struct Rect {
  float x0, y0, x1, y1;
  bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Rect CanvasRect(const engine::GameObject* go) {
  const engine::Vector3 p = go->transform()->position();
  const engine::Vector3 s = go->transform()->lossyScale();
  const engine::Vector2 size = go->GetComponent<engine::UIRect>()->size;
  const float hw = size.x * std::fabs(s.x) / 2, hh = size.y * std::fabs(s.y) / 2;
  return {p.x - hw, p.y - hh, p.x + hw, p.y + hh};
}

// Controls that cover the whole screen on purpose (the tap-to-start control, the house
// video card) are catchers, not buttons a player aims at.
bool IsCatcher(const engine::GameObject* go) {
  const engine::Vector2 size = go->GetComponent<engine::UIRect>()->size;
  return size.x >= engine::Canvas::kWidth && size.y >= engine::Canvas::kHeight;
}

std::vector<engine::Button*> AimedControls() {
  std::vector<engine::Button*> out;
  for (engine::Button* b : engine::FindAll<engine::Button>())
    if (b->isActiveAndEnabled() && b->GetComponent<engine::UIRect>() && !IsCatcher(b->gameObject()))
      out.push_back(b);
  return out;
}

// Every control in view is wholly on screen, no two overlap, and each plate's solid
// pixels reach all four edges of its picture (so what is drawn is the area that is hit).
void ExpectTidy(const std::string& screen) {
  const Rect canvas{0, 0, engine::Canvas::kWidth, engine::Canvas::kHeight};
  std::vector<std::pair<std::string, Rect>> seen;
  for (engine::Button* b : AimedControls()) {
    const Rect r = CanvasRect(b->gameObject());
    if (!r.Overlaps(canvas)) continue;  // parked off screen (a header slid out)
    const std::string& name = b->gameObject()->name;
    EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= canvas.x1 && r.y1 <= canvas.y1)
        << screen << ": " << name << " is cut off by the screen's edge";
    for (const auto& [other, o] : seen) EXPECT_FALSE(r.Overlaps(o)) << screen << ": " << name << " overlaps " << other;
    seen.emplace_back(name, r);

    auto* plate = b->GetComponent<engine::UIImage>();
    if (!plate || !plate->sprite || !plate->sprite->image) continue;
    const engine::Image& img = *plate->sprite->Pixels();
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.at(x, y)[3] >= 153) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    EXPECT_TRUE(x0 <= 1 && y0 <= 1 && x1 >= img.width - 2 && y1 >= img.height - 2)
        << screen << ": the plate of " << name << " (" << plate->sprite->name << ") leaves a margin around it";
  }
  EXPECT_FALSE(seen.empty()) << screen << " shows no control";
}

class ScreenLayoutTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::SceneManager::ClearRegistry();
    content::RegisterScenes();
  }

  // The ball's height on the canvas, and the band's extent.
  static float BallCanvasY() {
    const engine::Vector3 p = engine::FindFirst<Ball>()->transform()->position();
    return engine::Camera::main()->WorldToCanvas({p.x, p.y}).y;
  }
  static Rect Band() { return CanvasRect(Find("Band")); }
};

TEST_F(ScreenLayoutTest, MenuControlsAreOnScreenApartAndDrawnWhereTheyAreHit) {
  for (int scene : {kHome, kStore, kNormalSelect, kEndlessSelect}) {
    Load(scene);
    Step(5);
    ExpectTidy("menu " + std::to_string(scene));
  }
}

TEST_F(ScreenLayoutTest, PlayScreensAreOnScreenApartAndDrawnWhereTheyAreHit) {
  for (int scene : {kEndlessJump, kLevel1}) {
    if (!content::HasPlayScene(scene)) continue;
    Load(scene);
    Step(60);  // the header slides in
    ExpectTidy("header of " + std::to_string(scene));
    Ui()->ActiveContinueScreen();
    Step(60);
    ExpectTidy("continue panel of " + std::to_string(scene));
    Ui()->DeActiveContinueScreenNo();  // the run ends: the lose screen
    Step(60);
    ASSERT_TRUE(Screen(2)->activeSelf());
    ExpectTidy("lose screen of " + std::to_string(scene));
  }
  if (!content::HasPlayScene(kLevel1)) return;
  Load(kLevel1);
  Step(5);
  Ui()->ActiveWinScreen();
  Step(60);
  ExpectTidy("win screen");
}

// On a screen of any shape the picture reaches every edge (the backdrop covers the whole
// target and the frame draws no bar of its own), the header's pause button keeps to the top
// edge and the colour buttons to the bottom one, and a finger on either as drawn presses it.
TEST_F(ScreenLayoutTest, EveryScreenShapeIsFilledWithTheHeaderOnTopAndTheButtonsBelow) {
  if (!content::HasPlayScene(kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  struct Shape {
    const char* name;
    int width, height;
  };
  const Shape shapes[] = {{"3:4", 1536, 2048}, {"9:16", 1080, 1920}, {"9:19.5", 1080, 2340},
                          {"9:21", 1080, 2520}, {"16:9", 1920, 1080}};
  auto drawn = [](const engine::DrawList& list, const std::string& name) -> const engine::DrawCommand* {
    for (const engine::DrawCommand& c : list.commands)
      if (c.source && c.source->gameObject()->name == name && c.kind != engine::DrawCommand::Kind::Preload) return &c;
    return nullptr;
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    const engine::Letterbox box = engine::Letterbox::Fit(shape.width, shape.height);
    engine::ScreenArea::Set(box);
    const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
    engine::DrawList list;
    auto expectFilled = [&](const std::string& screen) {
      engine::BuildDrawList(box, {}, list);
      for (const engine::DrawCommand& c : list.commands)
        EXPECT_FALSE(c.kind == engine::DrawCommand::Kind::Fill && !c.source) << screen << ": a bar";
      const engine::DrawCommand* back = drawn(list, "Background");
      ASSERT_NE(back, nullptr) << screen;
      EXPECT_TRUE(back->rect.x <= 0 && back->rect.y <= 0 && back->rect.x + back->rect.w >= w &&
                  back->rect.y + back->rect.h >= h)
          << screen << ": the backdrop leaves an edge bare";
    };
    Load(kHome);
    Step(5);
    expectFilled("home");

    Load(kLevel1);
    Step(60);  // the header slides in
    expectFilled("level 1");
    const engine::DrawCommand* pause = drawn(list, "Pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_LT(pause->rect.y, 0.1f * h) << "the pause button is not on the top edge";
    std::vector<const engine::DrawCommand*> colours;
    for (int code = 0; code < 3; ++code) colours.push_back(drawn(list, "Color button " + std::to_string(code)));
    for (const engine::DrawCommand* c : colours) {
      ASSERT_NE(c, nullptr);
      EXPECT_GT(c->rect.y + c->rect.h, 0.88f * h) << "a colour button is not on the bottom edge";
    }

    // A finger on the middle of each as drawn holds that one button (pause last: it opens
    // its screen over the others).
    int finger = 1;
    for (const auto& [name, c] : {std::pair{std::string("Color button 0"), colours[0]},
                                  std::pair{std::string("Color button 2"), colours[2]}, std::pair{std::string("Pause"), pause}}) {
      SCOPED_TRACE(name);
      const engine::Vector2 at = box.PixelToCanvas(c->rect.x + c->rect.w / 2, c->rect.y + c->rect.h / 2);
      engine::Input::Queue({engine::InputEventType::PointerDown, engine::KeyCode::None, finger, at});
      Step();
      for (engine::Button* b : engine::FindAll<engine::Button>()) {
        if (!b->isActiveAndEnabled()) continue;
        EXPECT_EQ(b->isHeld(), b->gameObject()->name == name) << b->gameObject()->name;
      }
      engine::Input::Queue({engine::InputEventType::PointerUp, engine::KeyCode::None, finger, at});
      Step();
      ++finger;
    }
  }
}

// A touch screen wider than tall (a phone on its side, a tablet on its side) seats the
// colour buttons at its two sides, where the thumbs of hands holding it are, and larger than
// in the row; a left-handed player's are mirrored, a finger on each as drawn holds it, and
// upright again they are back in the row.
TEST_F(ScreenLayoutTest, AWideTouchScreenSeatsTheColourButtonsWhereThumbsReach) {
  if (!content::HasPlayScene(kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  engine::Application::SetDesktop(false);  // a touch screen
  auto rects = [](const engine::Letterbox& box) {
    engine::DrawList list;
    engine::BuildDrawList(box, {}, list);
    std::vector<engine::PixelRect> out(3);
    for (const engine::DrawCommand& c : list.commands)
      for (int code = 0; code < 3; ++code)
        if (c.source && c.kind != engine::DrawCommand::Kind::Preload &&
            c.source->gameObject()->name == "Color button " + std::to_string(code))
          out[code] = c.rect;
    return out;
  };
  const engine::Letterbox upright = engine::Letterbox::Fit(1170, 2532, {141, 0, 102, 0});
  engine::ScreenArea::Set(upright);
  Load(kLevel1);
  Step(60);
  const float rowSize = rects(upright)[0].h;

  struct Shape {
    const char* name;
    int width, height;
    engine::SafeInsets insets;
  };
  for (const Shape& shape : {Shape{"phone on its side", 2532, 1170, {0, 141, 63, 141}},
                             Shape{"tablet on its side", 2048, 1536, {40, 0, 40, 0}}}) {
    const engine::Letterbox box = engine::Letterbox::Fit(shape.width, shape.height, shape.insets);
    engine::ScreenArea::Set(box);
    engine::Application::SetDesktop(true);  // a mouse and keys: the row stays
    PlayerSettings::Current().leftHanded = false;
    PlayerSettings::Save();
    Step(2);
    const std::vector<engine::PixelRect> row = rects(box);
    EXPECT_LT(row[0].x, row[1].x);
    EXPECT_LT(row[1].x, row[2].x);
    EXPECT_NEAR(row[0].y, row[2].y, 1.0f);
    engine::Application::SetDesktop(false);
    for (const bool leftHanded : {false, true}) {
      SCOPED_TRACE(std::string(shape.name) + (leftHanded ? ", left-handed" : ""));
      PlayerSettings::Current().leftHanded = leftHanded;
      PlayerSettings::Save();
      Step(2);
      const std::vector<engine::PixelRect> r = rects(box);
      const float w = float(shape.width), h = float(shape.height);
      const auto& in = shape.insets;
      const float lone = (leftHanded ? w - (r[0].x + r[0].w) : r[0].x), pair = (leftHanded ? r[2].x : w - (r[2].x + r[2].w));
      EXPECT_LT(lone, 0.1f * w) << "red is not at its side";
      EXPECT_LT(pair, 0.1f * w) << "blue is not at its side";
      EXPECT_NEAR(r[1].x, r[2].x, 1.0f) << "yellow is not above blue";
      EXPECT_LT(r[1].y + r[1].h, r[2].y) << "yellow is not above blue";
      for (int code = 0; code < 3; ++code) {
        EXPECT_GE(r[code].h, 1.5f * row[code].h) << code << " is no larger than in the row";
        EXPECT_GE(r[code].h, 0.13f * h) << code << " is smaller than a thumb";  // 50 CSS px on a 390 px high phone
        EXPECT_TRUE(r[code].x >= in.left && r[code].x + r[code].w <= w - in.right && r[code].y >= in.top &&
                    r[code].y + r[code].h <= h - in.bottom)
            << code << " leaves the safe area";
        const engine::Vector2 at = box.PixelToCanvas(r[code].x + r[code].w / 2, r[code].y + r[code].h / 2);
        engine::Input::Queue({engine::InputEventType::PointerDown, engine::KeyCode::None, code + 1, at});
        Step();
        for (engine::Button* b : engine::FindAll<engine::Button>())
          if (b->isActiveAndEnabled()) {
            EXPECT_EQ(b->isHeld(), b->gameObject()->name == "Color button " + std::to_string(code)) << b->gameObject()->name;
          }
        engine::Input::Queue({engine::InputEventType::PointerUp, engine::KeyCode::None, code + 1, at});
        Step();
      }
    }
  }
  PlayerSettings::Current().leftHanded = false;
  PlayerSettings::Save();
  engine::ScreenArea::Set(upright);
  Step(2);
  const std::vector<engine::PixelRect> r = rects(upright);
  for (int code = 0; code < 3; ++code) {
    EXPECT_NEAR(r[code].h, rowSize, 0.5f) << code;
    EXPECT_GT(r[code].y + r[code].h, 0.88f * 2532) << code << " is not back on the bottom edge";
  }
  EXPECT_LT(r[0].x, r[1].x);
  EXPECT_LT(r[1].x, r[2].x);
}

TEST_F(ScreenLayoutTest, TapToStartBandKeepsClearOfTheBall) {
  if (!content::HasPlayScene(kLevel1)) GTEST_SKIP() << "level 1 has no data yet";
  Load(kLevel1);
  Step(2);
  ASSERT_TRUE(TapToStartShown());
  auto clear = [] {
    const Rect band = Band();
    const float y = BallCanvasY();
    return y < band.y0 || y > band.y1;
  };
  EXPECT_TRUE(clear()) << "at the start spot";

  // Wherever play stopped, the band moves off the ball: put the ball where the band is.
  const Rect band = Band();
  engine::Camera* camera = engine::Camera::main();
  for (float at : {band.y0 + 10, (band.y0 + band.y1) / 2, band.y1 - 10}) {
    const engine::Vector2 world = camera->CanvasToWorld({engine::Canvas::kWidth / 2, at});
    engine::Transform* ball = engine::FindFirst<Ball>()->transform();
    ball->SetPosition({world.x, world.y, ball->position().z});
    Step();
    EXPECT_TRUE(clear()) << "ball at canvas height " << at;
  }
}

TEST_F(ScreenLayoutTest, EndlessHeaderShowsTheModesRecordInsteadOfProgress) {
  if (!content::HasPlayScene(kEndlessJump)) GTEST_SKIP() << "endless jump has no data yet";
  Game::highestScore[1] = 12345;
  Load(kEndlessJump);
  EXPECT_EQ(Find("Progress"), nullptr);
  engine::GameObject* best = Find("Best");
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->GetComponent<engine::Text>()->text, "Highest Score: 12,345");

  if (!content::HasPlayScene(kLevel1)) return;
  Load(kLevel1);
  EXPECT_NE(Find("Progress"), nullptr);
  EXPECT_EQ(Find("Best"), nullptr);
}

TEST_F(ScreenLayoutTest, NoInternetNoticeIsOnScreen) {
  Load(kHome);
  engine::GameObject* notice = Ads()->noInternet.get();
  ASSERT_NE(notice, nullptr);
  notice->SetActive(true);
  const Rect card = CanvasRect(notice->transform()->Find("Card")->gameObject());
  EXPECT_TRUE(card.x0 >= 0 && card.y0 >= 0 && card.x1 <= engine::Canvas::kWidth && card.y1 <= engine::Canvas::kHeight);
}

}  // namespace
}  // namespace flow_test

// Window events reaching the game: fingers and the mouse mapped through the letterbox onto
// real buttons in a headless scene, and the focus pause that waits for the player's tap.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/sdl/EventMapping.h"
#include "engine/ui/UI.h"
#include "support/HeadlessGame.h"

namespace {

using engine::Vector2;
using engine::sdl::FocusPause;
using engine::sdl::Letterbox;
using engine::sdl::PointerRouter;
using Phase = PointerRouter::Phase;

TEST(LetterboxTest, CanvasCornersLandOnTheFittedAreaForEveryWindowShape) {
  struct Case {
    int w, h;
    float offsetX, offsetY, scale;
  };
  const Case cases[] = {
      {540, 960, 0, 0, 0.5f},         // exactly 9:16
      {1000, 960, 230, 0, 0.5f},      // wide: bars left and right
      {540, 1200, 0, 120, 0.5f},      // tall: bars above and below
      {2160, 3840, 0, 0, 2.0f},       // high DPI drawable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Letterbox b = Letterbox::Fit(c.w, c.h);
    EXPECT_FLOAT_EQ(b.scale, c.scale);
    EXPECT_FLOAT_EQ(b.offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(b.offsetY, c.offsetY);
    Vector2 topLeft = b.PixelToCanvas(c.offsetX, c.offsetY);
    EXPECT_NEAR(topLeft.x, 0, 1e-3);
    EXPECT_NEAR(topLeft.y, engine::Canvas::kHeight, 1e-3);
    Vector2 bottomRight = b.PixelToCanvas(c.w - c.offsetX, c.h - c.offsetY);
    EXPECT_NEAR(bottomRight.x, engine::Canvas::kWidth, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
  }
}

// Two buttons on a canvas, a letterboxed window with bars at the sides.
class PointerMappingTest : public testing_support::HeadlessGame {
 protected:
  struct Counts {
    int press = 0, release = 0, click = 0;
  };
  void SetUp() override {
    HeadlessGame::SetUp();
    engine::Audio::Reset();
    engine::Time::timeScale = 1.0f;
    box = Letterbox::Fit(1000, 1000);
    engine::GameObject* canvas = engine::CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    left = MakeButton(canvas, "Left", kLeftAt, leftCounts);
    right = MakeButton(canvas, "Right", kRightAt, rightCounts);
    Step();
  }
  void TearDown() override {
    engine::Time::timeScale = 1.0f;
    engine::Audio::Reset();
    HeadlessGame::TearDown();
  }
  engine::Button* MakeButton(engine::GameObject* canvas, const char* name, Vector2 at, Counts& counts) {
    engine::GameObject* go = engine::CreateGameObject(name, canvas->transform());
    go->transform()->SetPosition({at.x, at.y, 0});
    go->AddComponent<engine::UIRect>()->size = {200, 200};
    auto* b = go->AddComponent<engine::Button>();
    b->onPress.push_back([&counts] { ++counts.press; });
    b->onRelease.push_back([&counts] { ++counts.release; });
    b->onClick.push_back([&counts] { ++counts.click; });
    return b;
  }
  // Where a touch device would report a canvas point: 0..1 across the whole window.
  Vector2 Normalised(Vector2 canvas) const {
    return {box.CanvasToPixelX(canvas.x) / box.drawableWidth, box.CanvasToPixelY(canvas.y) / box.drawableHeight};
  }
  void Finger(Phase phase, int64_t id, Vector2 canvas) {
    Vector2 n = Normalised(canvas);
    if (auto e = router.Finger(phase, id, n.x, n.y, box)) engine::Input::Queue(*e);
  }

  static constexpr Vector2 kLeftAt{300, 500}, kRightAt{800, 500}, kNowhere{540, 1700};
  Letterbox box;
  FocusPause pause;
  PointerRouter router{&pause};
  engine::Button* left = nullptr;
  engine::Button* right = nullptr;
  Counts leftCounts, rightCounts;
};

TEST_F(PointerMappingTest, FingerReleaseReachesItsButtonWhileAnotherFingerHoldsTheOther) {
  Finger(Phase::Down, 7001, kLeftAt);
  Step();
  Finger(Phase::Down, 4242, kRightAt);
  Step();
  EXPECT_TRUE(left->isHeld());
  EXPECT_TRUE(right->isHeld());
  EXPECT_EQ(router.fingersDown(), 2);

  // The first finger slides off its button before lifting: the release still reaches it.
  Finger(Phase::Move, 7001, kNowhere);
  Finger(Phase::Up, 7001, kNowhere);
  Step();
  EXPECT_FALSE(left->isHeld());
  EXPECT_EQ(leftCounts.press, 1);
  EXPECT_EQ(leftCounts.release, 1);
  EXPECT_EQ(leftCounts.click, 0);
  EXPECT_TRUE(right->isHeld());
  EXPECT_EQ(rightCounts.release, 0);

  Finger(Phase::Up, 4242, kRightAt);
  Step();
  EXPECT_FALSE(right->isHeld());
  EXPECT_EQ(rightCounts.release, 1);
  EXPECT_EQ(rightCounts.click, 1);
  EXPECT_EQ(router.fingersDown(), 0);
}

TEST_F(PointerMappingTest, EachFingerGetsItsOwnPointerAndFreedIdsAreReused) {
  Vector2 n = Normalised(kLeftAt);
  auto a = router.Finger(Phase::Down, 900, n.x, n.y, box);
  auto b = router.Finger(Phase::Down, 901, n.x, n.y, box);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->pointerId, 1);  // 0 is the mouse's
  EXPECT_EQ(b->pointerId, 2);
  EXPECT_NEAR(a->position.x, kLeftAt.x, 0.01f);
  EXPECT_NEAR(a->position.y, kLeftAt.y, 0.01f);
  ASSERT_TRUE(router.Finger(Phase::Up, 900, n.x, n.y, box));
  auto c = router.Finger(Phase::Down, 902, n.x, n.y, box);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->pointerId, 1);
  // A finger never seen going down moves and lifts nothing.
  EXPECT_FALSE(router.Finger(Phase::Move, 12345, n.x, n.y, box));
  EXPECT_FALSE(router.Finger(Phase::Up, 12345, n.x, n.y, box));
}

TEST_F(PointerMappingTest, MouseIsPointerZeroAndClicksAButton) {
  auto down = router.Mouse(Phase::Down, box.CanvasToPixelX(kRightAt.x), box.CanvasToPixelY(kRightAt.y), box);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->pointerId, 0);
  engine::Input::Queue(*down);
  engine::Input::Queue(*router.Mouse(Phase::Up, box.CanvasToPixelX(kRightAt.x), box.CanvasToPixelY(kRightAt.y), box));
  Step();
  EXPECT_EQ(rightCounts.click, 1);
  // Motion without the button held is not a drag of anything.
  EXPECT_FALSE(router.Mouse(Phase::Move, 10, 10, box));
}

TEST_F(PointerMappingTest, FocusLossPausesUntilATapWhichIsSwallowed) {
  engine::Time::timeScale = 0.5f;  // whatever play had set
  pause.OnFocusLost();
  pause.OnFocusLost();  // a second loss must not remember the paused state
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  EXPECT_TRUE(engine::AudioListener::pause());
  EXPECT_FALSE(router.Key(true, engine::KeyCode::J));  // keys do not resume or reach the game

  // The resuming tap lands on a button: the button must not see it, nor its release.
  Finger(Phase::Down, 55, kLeftAt);
  EXPECT_FALSE(pause.paused());
  EXPECT_EQ(engine::Time::timeScale, 0.5f);
  EXPECT_FALSE(engine::AudioListener::pause());
  Finger(Phase::Move, 55, kLeftAt);
  Finger(Phase::Up, 55, kLeftAt);
  Step();
  EXPECT_EQ(leftCounts.press, 0);
  EXPECT_EQ(leftCounts.click, 0);

  // The next tap is the game's again.
  Finger(Phase::Down, 56, kLeftAt);
  Finger(Phase::Up, 56, kLeftAt);
  Step();
  EXPECT_EQ(leftCounts.click, 1);
}

// On a keyboard, Space or Enter end the pause as a tap does and reach nothing, their
// release neither; other keys neither resume nor reach the game.
TEST_F(PointerMappingTest, SpaceOrEnterResumesAfterFocusLossAndIsSwallowed) {
  for (engine::KeyCode key : {engine::KeyCode::Space, engine::KeyCode::Return}) {
    SCOPED_TRACE(engine::KeyName(key));
    pause.OnFocusLost();
    EXPECT_FALSE(router.Key(true, engine::KeyCode::J));
    EXPECT_FALSE(router.Key(false, engine::KeyCode::J));
    EXPECT_TRUE(pause.paused());
    EXPECT_FALSE(router.Key(true, key));
    EXPECT_FALSE(pause.paused());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(router.Key(false, key)) << "its release is swallowed too";
    EXPECT_TRUE(router.Key(true, key)) << "the next press is the game's";
    EXPECT_TRUE(router.Key(false, key));
  }
}

// In a scene with a count, play goes on after it; while it shows, play stays frozen, and a
// new loss of focus stops it and remembers the speed it was to give back.
TEST_F(PointerMappingTest, FocusPauseResumesAfterTheScenesCount) {
  engine::GameObject* go = engine::CreateGameObject("Count");
  auto* count = go->AddComponent<engine::ResumeCount>();
  count->label = engine::CreateGameObject("Number", go->transform())->AddComponent<engine::Text>();
  Step();
  engine::Time::timeScale = 0.5f;
  pause.OnFocusLost();
  Finger(Phase::Down, 55, kLeftAt);
  EXPECT_FALSE(pause.paused());
  EXPECT_EQ(engine::Time::timeScale, 0.0f) << "frozen while the count shows";
  EXPECT_TRUE(count->counting());
  Step(10);
  pause.OnFocusLost();
  EXPECT_FALSE(count->counting());
  Finger(Phase::Up, 55, kLeftAt);
  EXPECT_FALSE(router.Key(true, engine::KeyCode::Space));
  EXPECT_TRUE(count->counting());
  const int frames = static_cast<int>(std::ceil(engine::ResumeCount::from * engine::ResumeCount::secondsEach * 60)) + 1;
  Step(frames - 2);
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  Step(2);
  EXPECT_EQ(engine::Time::timeScale, 0.5f);
  EXPECT_FALSE(count->counting());
  EXPECT_FALSE(count->label->gameObject()->activeSelf());
}

TEST_F(PointerMappingTest, MouseClickResumesAfterFocusLossAndKeepsAListenerPausedByTheGame) {
  engine::AudioListener::SetPause(true);  // the game had paused sound itself
  pause.OnFocusLost();
  float x = box.CanvasToPixelX(kRightAt.x), y = box.CanvasToPixelY(kRightAt.y);
  EXPECT_FALSE(router.Mouse(Phase::Down, x, y, box));
  EXPECT_FALSE(router.Mouse(Phase::Up, x, y, box));
  EXPECT_EQ(engine::Time::timeScale, 1.0f);
  EXPECT_TRUE(engine::AudioListener::pause());
  EXPECT_TRUE(router.Mouse(Phase::Down, x, y, box));
}

}  // namespace

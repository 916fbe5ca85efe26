// The shipped jump levels, played end to end in real headless scenes: with auto-play every
// numbered level is won and every arc lands on the wall it was aimed at; the endless jump
// run keeps going; every wall the ball flies to is in full view, clear of the header and
// the button tray; without input the white ball's first contact opens the continue offer.
#include <algorithm>
#include <cstdio>
#include <tuple>

#include "engine/core/Random.h"

#include "playfield/play_fixture.h"

namespace {

using play_test::PlayTest;

// Frames of 1/60 s a level may take before the test calls it stuck.
constexpr int kLevelFrameLimit = 30000;

class ShippedJumpLevel : public PlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedJumpLevel, AutoPlayWinsWithEveryArcLandingOnItsTarget) {
  const int scene = GetParam();
  LoadShipped(scene);
  ASSERT_NE(TheLevel(), nullptr);
  ASSERT_EQ(TheLevel()->gameMode, 1);
  SetAutoPlay(true);
  StartPlay();
  const int frames = StepUntil([] { return WinShown() || LoseShown() || ContinueOffered(); }, kLevelFrameLimit);
  ASSERT_GE(frames, 0) << "scene " << scene << " did not finish";
  EXPECT_TRUE(WinShown()) << "scene " << scene;
  ASSERT_NE(recorder, nullptr);
  EXPECT_GE(recorder->hops.size(), 3u);
  for (size_t i = 0; i < recorder->hops.size(); ++i)
    EXPECT_TRUE(recorder->hops[i].landedOnTarget)
        << "scene " << scene << " hop " << i << ": aimed at " << recorder->hops[i].targetName << ", landed on "
        << recorder->hops[i].landedName;
  std::string seq;
  for (auto& c : recorder->contacts) seq += c.substr(5) + " ";
  std::printf("scene %d: won in %d frames, %zu contacts, score %lld: %s\n", scene, frames, recorder->contacts.size(),
              Game::score, seq.c_str());
}

INSTANTIATE_TEST_SUITE_P(Levels1To12, ShippedJumpLevel, ::testing::Range(9, 21));

}  // namespace

namespace {

// The part of the view where play is seen: between the button tray and the header, side to
// side, in world metres.
struct Field {
  float left, right, bottom, top;
};

Field PlayField() {
  const engine::Camera* camera = engine::Camera::main();
  float trayTop = -1e9f, headerBottom = engine::Canvas::kHeight;
  for (engine::SpriteRenderer* sr : engine::FindAll<engine::SpriteRenderer>())
    if (sr->gameObject()->name == "Button tray") trayTop = sr->boundsMax().y;
  for (engine::UIRect* r : engine::FindAll<engine::UIRect>())
    if (r->gameObject()->name == "Header") headerBottom = engine::Canvas::kHeight - r->size.y;  // as when shown
  const engine::Vector2 centre(camera->transform()->position());
  return {centre.x - camera->halfWidth(), centre.x + camera->halfWidth(), trayTop,
          camera->CanvasToWorld({0, headerBottom}).y};
}

// A wall with its frame, when shown.
bool InField(const Wall* wall, const Field& f) {
  engine::Vector2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
  auto grow = [&](const engine::SpriteRenderer* sr) {
    lo = {std::min(lo.x, sr->boundsMin().x), std::min(lo.y, sr->boundsMin().y)};
    hi = {std::max(hi.x, sr->boundsMax().x), std::max(hi.y, sr->boundsMax().y)};
  };
  grow(wall->GetComponent<engine::SpriteRenderer>());
  if (engine::Transform* frame = wall->transform()->GetChild(0); frame && frame->gameObject()->activeInHierarchy())
    if (auto* sr = frame->gameObject()->GetComponent<engine::SpriteRenderer>()) grow(sr);
  return lo.x >= f.left && hi.x <= f.right && lo.y >= f.bottom && hi.y <= f.top;
}

class ShippedJumpView : public PlayTest, public ::testing::WithParamInterface<int> {};

// From a moment after each launch until it lands, the wall the ball flies to is wholly on
// screen, neither cut by a side nor under the header or the button tray, and so is the ball.
TEST_P(ShippedJumpView, EveryTargetIsInFullViewWhileTheBallFliesToIt) {
  // Frames after a launch the camera may take to bring a far target fully in.
  constexpr int kSettleFrames = 10;
  constexpr size_t kEndlessContacts = 120;
  const int scene = GetParam();
  LoadShipped(scene);
  SetAutoPlay(true);
  StartPlay();
  size_t contacts = 0;
  int sinceLaunch = 0, checked = 0;
  for (int frame = 0; frame < kLevelFrameLimit && !WinShown() && recorder->contacts.size() < kEndlessContacts; ++frame) {
    ASSERT_FALSE(LoseShown() || ContinueOffered()) << "scene " << scene;
    Step();
    if (recorder->contacts.size() != contacts) {
      contacts = recorder->contacts.size();
      sinceLaunch = 0;
    }
    if (!Game::started || !recorder->aimed || ++sinceLaunch <= kSettleFrames) continue;
    const Field field = PlayField();
    ASSERT_TRUE(InField(recorder->aimed.get(), field))
        << "scene " << scene << ": " << recorder->aimedName << " out of view " << sinceLaunch << " frames after hop "
        << contacts;
    const Ball* ball = TheBall();
    const auto* sr = ball->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(sr->boundsMin().x >= field.left && sr->boundsMax().x <= field.right &&
                sr->boundsMin().y >= field.bottom && sr->boundsMax().y <= field.top)
        << "scene " << scene << ": the ball out of view after hop " << contacts << " at (" << sr->boundsMin().x << ", "
        << sr->boundsMin().y << ")-(" << sr->boundsMax().x << ", " << sr->boundsMax().y << ") in (" << field.left << ", "
        << field.bottom << ")-(" << field.right << ", " << field.top << ")";
    ++checked;
  }
  EXPECT_GT(checked, 100) << "scene " << scene;
}

INSTANTIATE_TEST_SUITE_P(EndlessAndLevels1To12, ShippedJumpView,
                         ::testing::Values(5, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20));

}  // namespace

namespace {

class ShippedJumpLevelSeeds : public PlayTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

// The random target choice differs with the seed; every choice must land.
TEST_P(ShippedJumpLevelSeeds, ArcsLandWhateverTheTargetDraws) {
  const auto [scene, seed] = GetParam();
  engine::Random::InitState(static_cast<uint64_t>(seed));
  LoadShipped(scene);
  SetAutoPlay(true);
  StartPlay();
  ASSERT_GE(StepUntil([] { return WinShown() || LoseShown() || ContinueOffered(); }, kLevelFrameLimit), 0);
  EXPECT_TRUE(WinShown());
  for (const auto& hop : recorder->hops)
    EXPECT_TRUE(hop.landedOnTarget) << "scene " << scene << ": aimed at " << hop.targetName << ", landed on "
                                    << hop.landedName;
}

// The levels that draw among several walls.
INSTANTIATE_TEST_SUITE_P(RandomTargets, ShippedJumpLevelSeeds,
                         ::testing::Combine(::testing::Values(12, 13, 15, 16, 17, 18, 19, 20),
                                            ::testing::Values(7, 2024, 31337)));

TEST_F(PlayTest, EndlessJumpRunsPastOneHundredTwentyContacts) {
  LoadShipped(5);
  SetAutoPlay(true);
  StartPlay();
  const int frames = StepUntil([&] { return recorder->contacts.size() >= 120 || LoseShown() || ContinueOffered(); },
                               60 * 60 * 5);
  ASSERT_GE(frames, 0);
  EXPECT_GE(recorder->contacts.size(), 120u);
  EXPECT_FALSE(LoseShown());
  EXPECT_TRUE(Game::started);
  EXPECT_EQ(Game::colorMode, 4);  // past the 100th contact: six colours, swapping
  EXPECT_EQ(TheLevel()->walls.size(), 7u);
  size_t landed = 0;
  for (const auto& hop : recorder->hops) landed += hop.landedOnTarget;
  EXPECT_EQ(landed, recorder->hops.size());
  std::printf("endless jump: %zu contacts in %d frames, score %lld, speed %.2f\n", recorder->contacts.size(), frames,
              Game::score, Ball::speed);
}

TEST_F(PlayTest, WithoutInputTheWhiteBallsFirstContactOffersTheContinue) {
  for (int scene : {5, 9, 14, 20}) {
    LoadShipped(scene);
    StartPlay();
    ASSERT_GE(StepUntil([] { return ContinueOffered() || LoseShown() || WinShown(); }, 1200), 0) << scene;
    EXPECT_TRUE(ContinueOffered()) << scene;
    EXPECT_EQ(recorder->contacts.size(), 1u) << scene;
    EXPECT_EQ(Game::score, 0) << scene;
    EXPECT_EQ(TheBall()->code(), Ball::kWhite);
  }
}

}  // namespace

namespace {

// Same seed, same run from a fresh start: the contacts, the frame of the win, the score and where the ball
// ends up all repeat.
TEST_F(PlayTest, AJumpRunRepeatsExactlyUnderTheSameSeed) {
  struct Run {
    std::vector<std::string> contacts;
    int frames = 0, score = 0;
    engine::Vector3 ball;
  };
  auto play = [this] {
    // A fresh start each time, as a new process would make it.
    engine::Engine::Reset();
    engine::Random::InitState(4242);
    LoadShipped(20);
    SetAutoPlay(true);
    StartPlay();
    Run r;
    r.frames = StepUntil([] { return WinShown(); }, kLevelFrameLimit);
    r.contacts = recorder->contacts;
    r.score = Game::score;
    r.ball = TheBall()->transform()->position();
    return r;
  };
  const Run first = play();
  const Run second = play();
  EXPECT_GT(first.frames, 0);
  EXPECT_EQ(first.contacts, second.contacts);
  EXPECT_EQ(first.frames, second.frames);
  EXPECT_EQ(first.score, second.score);
  EXPECT_EQ(first.ball, second.ball);
}

}  // namespace

// The four shipped endless runs under auto-play, for as long as a long session and more: the
// ball takes every wall's colour, so a run must keep scoring, window after window, and never
// hang on "playing" with a frozen score, nor wrap its score round to the other sign. The jump
// column climbs and the fall sinks for as long as they are played; the jump stalled once at
// 145,000 frames (66 km up, where a float no longer holds the physics' contact tolerance, and
// the camera had stopped following its long hops), and the cannon passed 2^31 points at
// 260,000. The soak (tests/soak) plays them longer still.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/render/Render.h"
#include "playfield/play_fixture.h"
#include "state/SaveStore.h"
#include "state/SceneIndex.h"

namespace {

class EndlessRun : public play_test::EndlessPlayTest {};

// The sanitizer build, six times slower, plays the first stretch of each run, where every
// mode's progression steps through its colour modes.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kFrames = 30000;
#else
constexpr int kFrames = 300000;
#endif
constexpr int kWindow = 5000;

TEST_P(EndlessRun, KeepsScoringUnderAutoPlay) {
  engine::Random::InitState(1);
  sceneOptions.autoplay = sceneOptions.autostart = true;
  LoadShipped(GetParam());
  // The player sees the ball: a camera that follows it keeps following it however far the
  // hops are (in-box and cannon have a still camera).
  auto* follow = engine::FindFirst<engine::FollowCamera>();
  ASSERT_NE(follow, nullptr);
  engine::Transform* followed = follow->Follow();
  long long lastScore = Game::score;
  for (int frame = kWindow; frame <= kFrames; frame += kWindow) {
    Step(kWindow);
    ASSERT_FALSE(LoseShown() || ContinueOffered()) << "the run ended by frame " << frame;
    ASSERT_GT(Game::score, lastScore) << "score frozen or wrapped between frames " << frame - kWindow << " and " << frame;
    lastScore = Game::score;
    ASSERT_EQ(follow->Follow(), followed) << "the camera let go by frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, EndlessRun,
                         testing::Range(SceneIndex::endlessJump, SceneIndex::endlessFall + 1),
                         [](const testing::TestParamInfo<int>& info) { return "scene" + std::to_string(info.param); });

}  // namespace

// The four endless runs played for hours under auto-play: the ball takes every wall's
// colour, so a run must go on scoring in every stretch of play, never hang on "playing"
// with a frozen score nor wrap its score round, and its numbers must stay sound (the ball
// near the origin the world is kept to, the score past the largest int where the run gets
// there). A run of this length has stalled once (the jump at 145,000 frames) and wrapped
// twice (the cannon at 260,000, the in-box near a million).
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "playfield/play_fixture.h"
#include "state/SaveStore.h"
#include "state/SceneIndex.h"

namespace {

class EndlessSoak : public play_test::EndlessPlayTest {};

// A million frames is four and a half hours of play; the sanitizer build, six times slower,
// plays the first tenth of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kFrames = 100000;
#else
constexpr int kFrames = 1000000;
#endif
constexpr int kWindow = 10000;
// The world is moved back under the ball once it is a kilometre out, within the frame: the
// fall drifts no farther than that in hours, where without it it would reach the 65 km that
// stalled the jump after some ten.
constexpr float kFarthest = 1100;

TEST_P(EndlessSoak, ScoresInEveryStretchForHours) {
  engine::Random::InitState(2);
  sceneOptions.autoplay = sceneOptions.autostart = true;
  LoadShipped(GetParam());
  long long lastScore = Game::score;
  for (int frame = kWindow; frame <= kFrames; frame += kWindow) {
    Step(kWindow);
    ASSERT_FALSE(LoseShown() || ContinueOffered()) << "the run ended by frame " << frame;
    ASSERT_GT(Game::score, lastScore) << "score frozen or wrapped between frames " << frame - kWindow << " and " << frame;
    lastScore = Game::score;
    const engine::Vector3 at = TheBall()->transform()->position();
    ASSERT_LT(std::max(std::fabs(at.x), std::fabs(at.y)), kFarthest) << "the ball has gone far out by frame " << frame;
  }
  std::printf("scene %d: score %lld after %d frames\n", GetParam(), Game::score, kFrames);
}

INSTANTIATE_TEST_SUITE_P(Scenes, EndlessSoak, testing::Range(SceneIndex::endlessJump, SceneIndex::endlessFall + 1),
                         [](const testing::TestParamInfo<int>& info) { return "scene" + std::to_string(info.param); });

}  // namespace

// The shipped endless jump run under auto-play, for as long as a long session: the ball
// takes every wall's colour, so it can only lose by leaving play, and a run must either
// keep scoring or end (continue offer or game over), never hang on "playing" with a frozen
// score.
#include <stdlib.h>

#include <filesystem>

#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "playfield/play_fixture.h"

namespace {

using play_test::PlayTest;

// Every contact saves the highest score, and each save waits for the disk; thousands of
// them dominate the run. Memory-backed files keep the test quick where the machine has them.
class EndlessRun : public PlayTest, public testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    char tmpl[] = "/dev/shm/huebound-endless-XXXXXX";
    if (std::filesystem::is_directory("/dev/shm") && mkdtemp(tmpl)) {
      shmDir = tmpl;
      engine::Application::SetPersistentDataPath(shmDir);
    }
  }
  void TearDown() override {
    PlayTest::TearDown();
    std::error_code ec;
    if (!shmDir.empty()) std::filesystem::remove_all(shmDir, ec);
  }
  std::string shmDir;
};

TEST_P(EndlessRun, KeepsScoringOrEndsOver60000Frames) {
  engine::Random::InitState(GetParam());
  sceneOptions.autoplay = sceneOptions.autostart = true;
  LoadShipped(5);
  constexpr int kFrames = 60000, kSample = 5000;
  long long lastScore = Game::score;
  for (int frame = kSample; frame <= kFrames; frame += kSample) {
    Step(kSample);
    if (LoseShown() || ContinueOffered()) return;  // ended: the player decides from here
    ASSERT_GT(Game::score, lastScore) << "score frozen between frames " << frame - kSample << " and " << frame;
    lastScore = Game::score;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EndlessRun, testing::Values(1, 7));

}  // namespace

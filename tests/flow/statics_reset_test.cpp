// One engine reset gives a test a fresh process: each folder's process-wide statics go back
// to their start values with it, so no fixture keeps a list of them.
#include <functional>

#include "flow/scene_fixture.h"
#include "modes/InBoxBall.h"
#include "playfield/Ball.h"
#include "playfield/Wall.h"

namespace flow_test {
namespace {

// Changes a sample of process-wide statics from several folders, resets the engine once, and
// checks that each is back at its start value. A table pairs the change to each static with its
// check.
TEST_F(SceneTest, EngineResetPutsEveryFoldersStaticsBack) {
  // The name appears only in the failure message, where it tells which row was not reset.
  struct Static {
    const char* name;
    std::function<void()> dirty;
    std::function<bool()> fresh;
  };
  // Each row must write a value that its own check rejects, such as 40 for a score expected to be
  // 0; otherwise it would pass without any reset.
  const Static statics[] = {
      {"Game::score", [] { Game::score = 40; }, [] { return Game::score == 0; }},
      {"Game::coins", [] { Game::coins(250); }, [] { return Game::coins() == 0; }},
      {"Level::levelCoins", [] { Level::levelCoins = 65; }, [] { return Level::levelCoins == 0; }},
      {"Ball::speed", [] { Ball::speed = 2.5f; }, [] { return Ball::speed == 0; }},
      {"Ball::ballGeneralCode", [] { Ball::ballGeneralCode = 5; }, [] { return Ball::ballGeneralCode == 0; }},
      {"Wall::counter", [] { Wall::counter = 7; }, [] { return Wall::counter == 0; }},
      {"AdManager::counterAds", [] { AdManager::counterAds = 3; }, [] { return AdManager::counterAds == 0; }},
      {"AdManager::rewardMode", [] { AdManager::rewardMode = 2; }, [] { return AdManager::rewardMode == 0; }},
      {"UiManager::sceneIndex", [] { UiManager::sceneIndex = 9; }, [] { return UiManager::sceneIndex == 0; }},
      {"InGameCanvas::isHeaderOutAnimationFinished", [] { InGameCanvas::isHeaderOutAnimationFinished = true; },
       [] { return !InGameCanvas::isHeaderOutAnimationFinished; }},
      {"InBoxBall::isOppositeDirection", [] { InBoxBall::isOppositeDirection = true; },
       [] { return !InBoxBall::isOppositeDirection; }},
  };
  // Every static is changed before the single reset, so that one call has to restore them all
  // together.
  for (const Static& s : statics) s.dirty();
  engine::Engine::Reset();
  for (const Static& s : statics) EXPECT_TRUE(s.fresh()) << s.name;
}

}  // namespace
}  // namespace flow_test

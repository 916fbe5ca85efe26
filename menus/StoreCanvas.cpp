#include "menus/StoreCanvas.h"

#include <algorithm>
#include <climits>

#include "ads/AdManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "flow/UiManager.h"
#include "state/Game.h"
#include "state/Mode.h"

namespace {
// Slot 0 of the stars holds 4 for the level before level 1; the count starts below it.
constexpr int starsOfSlotZero = Game::noOfStars;
}  // namespace

const engine::StaticsReset resetStoreCanvas([] { StoreCanvas::starsCounter = 0; });

void StoreCanvas::Awake() {
  UiManager::storeAnimation = [](const char* trigger) {
    if (auto* canvas = engine::FindFirst<StoreCanvas>(); canvas && canvas->animator) canvas->animator->SetTrigger(trigger);
  };
}

void StoreCanvas::Start() {
  AdManager::rewardMode = MyFunctions::Mode::storeReward;
  animator = GetComponent<engine::Animator>();
  // A saved star list is whatever was stored: summed wide and held to the int range, so a
  // damaged file cannot overflow the count.
  long long sum = -starsOfSlotZero;
  for (int s : Game::stars) sum += s;
  starsCounter = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

void StoreCanvas::BuyOut() {
  for (int i = 0; i < 2; ++i)
    if (engine::Transform* child = transform()->GetChild(i)) child->gameObject()->SetActive(false);
}

#include "menus/StoreReward.h"

#include "ads/AdManager.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "flow/UiManager.h"
#include "menus/StoreCanvas.h"
#include "state/Game.h"

const engine::StaticsReset resetStoreReward([] {
  StoreReward::coins = 0;
  StoreReward::videoAsked = false;
});

int StoreReward::Offer(int stars) {
  return Game::SaturatedCoins(static_cast<long long>(stars) * coinsPerStar + baseCoins);
}

void StoreReward::Awake() {
  // The store's reward is what the offer shows, paid once for each video asked for here: a
  // video asked for elsewhere (a continue, the multiplier) never pays the store's coins.
  UiManager::storeRewardCoins = [] {
    if (!videoAsked) return 0;
    videoAsked = false;
    return coins;
  };
}

void StoreReward::Start() { coins = Offer(StoreCanvas::starsCounter); }

void StoreReward::Update() {
  coins = Offer(StoreCanvas::starsCounter);
  if (auto* label = gameObject()->GetComponentInChildren<engine::Text>(true))
    label->text = NumberFormat::N0(static_cast<long long>(coins));
}

void StoreReward::WatchVideo() {
  auto* ui = engine::FindFirst<UiManager>();
  if (!ui) return;
  ui->DispalyRewardAd();
  // Only a video that is now on screen was granted; a refused request (none ready, no
  // network) leaves nothing to pay.
  if (engine::ads::Advertisement::service().isShowing()) videoAsked = true;
}

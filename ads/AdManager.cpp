/*
 * Drives the ad service on behalf of the game and decides what follows each ad. Start registers
 * the manager as listener and initialises the service; after that a scene load sets off a banner
 * decision that waits until the banner is ready. The Display methods either show an ad or fall
 * back at once, to a scene load or a notice, and a shown ad comes back through OnAdsDidFinish,
 * which loads the scene or pays the reward. Callers set Game::sceneNoToLoad before asking for an
 * interstitial, and rewardMode before a rewarded video finishes.
 */
#include "ads/AdManager.h"

#include "ads/AdSettings.h"
#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "state/Game.h"
#include "state/Mode.h"
#include "state/SceneIndex.h"

namespace {
engine::ads::AdService& Service() { return engine::ads::Advertisement::service(); }
constexpr const char* failedWarning = "The ad did not finish due to an error.";
constexpr const char* skippedWarning = "add skipped";
}  // namespace

const engine::StaticsReset resetAdManager([] {
  AdManager::counterAds = 0;
  AdManager::rewardMode = 0;
});

// The manager kept from an earlier scene stays; a later copy never starts.
void AdManager::Awake() { engine::KeepFirstAcrossLoads(this); }

void AdManager::Start() {
  engine::SceneManager::AddSceneLoaded(this, [this](engine::Scene& scene) { OnSceneLoaded(scene); });
  // Registered before Initialize, so a callback raised during initialisation already finds its
  // listener.
  Service().AddListener(this, this);
  gameId = AdSettings::GameId();
  Service().Initialize(gameId, testMode);
  Service().BannerSetPosition(engine::ads::BannerPosition::BottomCenter);
  StartCoroutine(ShowBannerWhenReady());
}

void AdManager::OnSceneLoaded(engine::Scene&) {
  Service().BannerSetPosition(engine::ads::BannerPosition::BottomCenter);
  StartCoroutine(ShowBannerWhenReady());
}

engine::Routine AdManager::ShowBannerWhenReady() {
  // Scaled time on purpose: a play scene frozen at time scale 0 keeps its banner decision
  // waiting until play runs.
  while (!Service().IsReady(banner_ID)) co_await engine::WaitForSeconds{bannerPollSeconds};
  // The active scene is looked up after the wait, so a routine that outlasts its scene decides for
  // the one now open.
  if (SceneIndex::IsMenu(engine::SceneManager::activeBuildIndex())) {
    engine::Time::timeScale = 1;
    Service().BannerShow(banner_ID);
  } else {
    Service().BannerHide(true);
  }
}

// With counterAds at 2 the scene loads directly. At 3, a draw of 5 shows the ad, while a draw of 2
// loads the scene and leaves the count, so one more play start makes it 4 and the ad certain.
void AdManager::DisplayInterstitialAdWithCounter() {
  int r = engine::Random::Range(0, drawRange);
  if (counterAds > certainCount || (counterAds == certainCount && r >= drawThreshold)) {
    counterAds = 0;
    DisplayInterstitialAd();
  } else {
    engine::SceneManager::LoadScene(Game::sceneNoToLoad);
  }
}

void AdManager::DisplayInterstitialAd() {
  if (!Service().IsReady(interstitial_ID)) {
    engine::SceneManager::LoadScene(Game::sceneNoToLoad);
    return;
  }
  // Needed for callers that come here directly, without the counter check.
  counterAds = 0;
  Service().Show(interstitial_ID);  // the scene loads when it finishes
}

void AdManager::DisplayRewardBasedVideoAd() {
  if (rewardRequested_ && Service().isShowing()) return;  // a second tap during the video
  if (Service().IsReady(rewarded_ID)) {
    // Set before Show, so a finish reported from inside that call would still count as requested.
    rewardRequested_ = true;
    Service().Show(rewarded_ID);
  } else if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    ShowNoInternet();
  } else {
    ShowNoVideo();
  }
}

void AdManager::ShowNoVideo() {
  if (noInternet) noInternet->SetActive(false);  // one notice at a time, the one that is true
  ShowNotice(noVideo.get());
}

void AdManager::ShowNotice(engine::GameObject* notice) {
  if (!notice) return;
  notice->SetActive(true);
  StartCoroutine(HideAfter(engine::Ref<engine::GameObject>(notice)));
}

engine::Routine AdManager::HideAfter(engine::Ref<engine::GameObject> notice) {
  // Real time, so the notice goes away even while the time scale is 0.
  co_await engine::WaitForSecondsRealtime{noInternetSeconds};
  if (notice) notice->SetActive(false);
}

void AdManager::ShowNoInternet() {
  if (noVideo) noVideo->SetActive(false);
  if (!noInternet) return;
  noInternet->SetActive(true);
  StartCoroutine(DeactiveNoInternet());
}

engine::Routine AdManager::DeactiveNoInternet() {
  co_await engine::WaitForSecondsRealtime{noInternetSeconds};
  if (noInternet) noInternet->SetActive(false);
}

void AdManager::OnAdsReady(const std::string& placementId) {
  if (placementId != rewarded_ID) return;
  if (noInternet) noInternet->SetActive(false);
  if (noVideo) noVideo->SetActive(false);  // there is one now
}

void AdManager::OnAdsDidError(const std::string&) {}
void AdManager::OnAdsDidStart(const std::string&) {}

void AdManager::OnAdsDidFinish(const std::string& placementId, engine::ads::ShowResult result) {
  using engine::ads::ShowResult;
  if (placementId == rewarded_ID) {
    // Only a video this manager asked for pays, and only once.
    const bool requested = rewardRequested_;
    // Cleared for every result and before paying, so a pay callback that requests another video
    // keeps its new request.
    rewardRequested_ = false;
    switch (result) {
      case ShowResult::Failed:
        // With the network up, "no internet" would be untrue: the video itself failed.
        if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable || !noVideo)
          ShowNoInternet();
        else
          ShowNoVideo();
        engine::Debug::LogWarning(failedWarning);
        break;
      case ShowResult::Skipped: engine::Debug::LogWarning(skippedWarning); break;
      case ShowResult::Finished:
        if (requested) PayReward();
        break;
    }
  }
  if (placementId == interstitial_ID) {
    // Runs whatever the result, since a skipped or failed ad must not strand the player.
    engine::SceneManager::LoadScene(Game::sceneNoToLoad);
    if (result == ShowResult::Failed) engine::Debug::LogWarning(failedWarning);
  }
}

void AdManager::PayReward() {
  // The mode is read when the video finishes, not when it was requested; values outside 0 to 2 pay
  // nothing.
  if (rewardMode < 0 || rewardMode >= static_cast<int>(rewardPaid.size())) return;
  if (const auto& pay = rewardPaid[rewardMode]) pay();
}

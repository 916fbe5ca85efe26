#pragma once
// AdManager: the game's only link to the ad service. One lives for the whole process (the
// first one created; later copies destroy themselves when created). It shows the banner in
// menu scenes and hides it in play scenes, places an interstitial before some returns to
// the select screens, and plays rewarded videos that pay by the reward mode: a continue,
// the result panel's coin multiplier or the store's free coins. Owns the no-internet
// notice and the no-video notice, which sit on its own surviving object.
#include <array>
#include <functional>
#include <string>

#include "engine/ads/Advertisement.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

class AdManager : public engine::Component, public engine::ads::Listener {
 public:
  // Seven decimal digits, a deployment setting (see AdSettings.h); read at start-up.
  std::string gameId;
  bool testMode = false;
  static constexpr const char* banner_ID = "BannerAd";
  static constexpr const char* interstitial_ID = "video";
  static constexpr const char* rewarded_ID = "rewardedVideo";
  engine::Ref<engine::GameObject> noInternet;  // the no-internet notice, shown for 2 s
  // The notice that no video can be had just now (online, but none ready or it failed),
  // shown as long, so a video control never does nothing without a word.
  engine::Ref<engine::GameObject> noVideo;

  // Play-scene starts since the last interstitial (the Level counts them).
  static inline int counterAds = 0;
  // What a finished rewarded video pays: 0 continue, 1 multiplier, 2 store coins.
  static inline int rewardMode = 0;
  // How each reward mode pays, registered by the screens that offer it (the continue
  // offer, the result panel, the store); an empty entry pays nothing.
  static inline std::array<std::function<void()>, 3> rewardPaid;

  static constexpr float bannerPollSeconds = 0.5f;     // scaled time between readiness checks
  static constexpr float noInternetSeconds = 2.0f;     // real time the notice stays up
  // Interstitial pacing: after more than certainCount play starts always; after exactly
  // certainCount when a draw from 0 to drawRange - 1 reaches drawThreshold (one half).
  static constexpr int certainCount = 3;
  static constexpr int drawRange = 8;
  static constexpr int drawThreshold = 4;

  void Awake() override;
  void Start() override;
  void OnSceneLoaded(engine::Scene& scene);

  void DisplayInterstitialAdWithCounter();
  void DisplayInterstitialAd();
  void DisplayRewardBasedVideoAd();

  void OnAdsReady(const std::string& placementId) override;
  void OnAdsDidError(const std::string& message) override;
  void OnAdsDidStart(const std::string& placementId) override;
  void OnAdsDidFinish(const std::string& placementId, engine::ads::ShowResult result) override;

 private:
  engine::Routine ShowBannerWhenReady();
  engine::Routine DeactiveNoInternet();
  engine::Routine HideAfter(engine::Ref<engine::GameObject> notice);
  void ShowNoInternet();
  void ShowNoVideo();
  void ShowNotice(engine::GameObject* notice);
  void PayReward();

  // A rewarded video asked for and not yet finished: the reward is paid once per request.
  bool rewardRequested_ = false;
};

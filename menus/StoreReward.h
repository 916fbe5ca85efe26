#pragma once
// StoreReward: the store's free-coins offer. Each frame it computes the coins a watched
// rewarded video pays here, 200 and 15 for every star earned, and shows them; its control
// asks for the video, and only a video asked for here pays, once. Needs a Text on its
// object or a child. Owns nothing.
#include "engine/core/Component.h"

class StoreReward : public engine::Component {
 public:
  static constexpr int baseCoins = 200;
  static constexpr int coinsPerStar = 15;

  // The coins a watched video pays in the store, as shown.
  static inline int coins = 0;
  // A video was asked for through the offer and has not paid yet.
  static inline bool videoAsked = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  // The offer's control: asks the ad manager for a rewarded video.
  void WatchVideo();

  // The offer for a number of stars (held to the int range).
  static int Offer(int stars);
};

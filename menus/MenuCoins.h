#pragma once
// MenuCoins: the coin balance on a label, for any scene that shows it. When the balance
// changes (a purchase, a reward) the label counts to the new value instead of jumping, so
// the player sees the coins go. Needs a Text on its object. Owns nothing.
#include "engine/core/Component.h"

class MenuCoins : public engine::Component {
 public:
  static constexpr float countSeconds = 0.6f;  // real time a change takes to count through

  void Start() override;
  void Update() override;

  // The value the label shows now.
  long long shown() const { return shown_; }

 private:
  void Show();

  long long from_ = 0, target_ = 0, shown_ = 0;
  float elapsed_ = 0;  // seconds of the current count
};

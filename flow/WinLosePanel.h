#pragma once
// WinLosePanel: the result panel of the win and lose screens. At start-up it credits and
// saves the run's coins at once; once the header has left the screen it counts the score,
// the coins earned and the new total up on screen, one second of real time each, with a
// coin sound on every frame a number moves; when the run earned coins, it offers a coin
// multiplier (2 to 5) that a watched rewarded video pays out. Needs a Level in the scene,
// an AudioSource on its own object and, by position, child 0 the multiplier offer (its child 0 the "X" label),
// children 1 to 3 the score, coins and total labels; loseText carries the title label.
#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class Level;

class WinLosePanel : public engine::Component {
 public:
  // Each phase counts for one second; the pause after it lasts until the clock reads this.
  static constexpr float phaseSeconds = 1.0f;
  static constexpr float pauseEndSeconds = 1.2f;
  // The multiplier on offer is drawn from minMultiplier to maxMultiplier, both possible.
  static constexpr int minMultiplier = 2;
  static constexpr int maxMultiplier = 5;

  float t = 0;  // tally clock, seconds of real time
  int multiplier = minMultiplier;
  float coinsSoundVolume = 0.2f;  // volume scale of the counting sound
  engine::AudioClipPtr coinSound;
  engine::Ref<engine::GameObject> loseText;  // carries the title label

  void Awake() override;
  void Start() override;
  void Update() override;
  // Paid by a rewarded video watched in multiplier mode: multiplies the coins earned once
  // and hides the offer.
  void CoinsXButton();

 private:
  void SetLabel(int child, long long value);
  engine::Ref<Level> level_;
  engine::Ref<engine::AudioSource> audio_;
};

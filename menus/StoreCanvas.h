#pragma once
// StoreCanvas: the canvas of the store's two buy panels. At start-up it counts the stars
// earned over all levels (the free-coins offer grows with them), makes a finished rewarded
// video pay the store's coins, and takes its animator, whose triggers "buyIn" and "buyOut"
// bring the panels in and out; the flow fires them through UiManager's store hook. Needs an
// Animator on its object and the two panels as its children 0 and 1. Owns nothing.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

class StoreCanvas : public engine::Component {
 public:
  // Stars earned over levels 1 to 84 (0 to 336), as of the last store start-up.
  static inline int starsCounter = 0;
  engine::Ref<engine::Animator> animator;

  void Awake() override;
  void Start() override;

  // Hides both panels (children 0 and 1); the end of the "buyOut" animation calls it.
  void BuyOut();
};

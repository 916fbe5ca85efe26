#pragma once
// CostMessage: a label of the store's panels. On the buy panel it shows the price of the
// face about to be bought; on the not-enough-coins panel, how many coins the player still
// lacks. Needs a Text on its object or a child. Owns nothing.
#include "engine/core/Component.h"

class CostMessage : public engine::Component {
 public:
  enum class Shows { price, shortfall };
  Shows shows = Shows::price;

  void Update() override;

  // The coins missing for the face about to be bought (0 when the balance covers it).
  static long long Shortfall();
};

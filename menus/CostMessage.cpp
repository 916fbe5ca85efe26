/*
 * Works out the label anew each frame from Game::storeCost and the coin balance, so a new price or
 * balance shows without any call to this class.
 */
#include "menus/CostMessage.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "state/Game.h"

long long CostMessage::Shortfall() {
  // A cost of 500 against 120 coins gives 380; against 600 coins the negative difference is cut to
  // 0.
  return std::max(0LL, static_cast<long long>(Game::storeCost) - Game::coins());
}

void CostMessage::Update() {
  auto* label = gameObject()->GetComponentInChildren<engine::Text>(true);
  if (!label) return;
  if (shows == Shows::price) {
    label->text = NumberFormat::N0(static_cast<long long>(Game::storeCost));
    return;
  }
  const long long missing = Shortfall();
  label->text = "You need " + NumberFormat::N0(missing) + (missing == 1 ? " more coin" : " more coins");
}

/*
 * Rewrites the label every frame from Game's store state, so a new price or balance shows without
 * any notification.
 */
#include "menus/CostMessage.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "state/Game.h"
#include "engine/ui/Translate.h"

long long CostMessage::Shortfall() {
  // The cast makes the difference long long, matching 0LL as std::max requires; cost 500 with 620
  // coins gives -120, so 0.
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
  // TRANSLATORS: the store's "Not enough coins" card: the coins still missing; about 30
  // characters.
  label->text = engine::Format(engine::trn("You need %s more coin", "You need %s more coins", missing),
                               {NumberFormat::N0(missing)});
}

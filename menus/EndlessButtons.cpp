/*
 * Writes a stored best score into a button's label once, at start; a score that changes later does
 * not reach the label.
 */
#include "menus/EndlessButtons.h"

#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "state/Game.h"

namespace {
constexpr int scoreChild = 2;
}

void EndlessButtons::Start() {
  engine::Transform* child = transform()->GetChild(scoreChild);
  auto* label = child ? child->gameObject()->GetComponent<engine::Text>() : nullptr;
  // A mode outside the score list leaves the label's text as the scene set it.
  if (!label || gameMode < 0 || gameMode >= static_cast<int>(Game::highestScore.size())) return;
  label->text = NumberFormat::N0(static_cast<long long>(Game::highestScore[gameMode]));
}

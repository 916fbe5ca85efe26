/*
 * Fills the label once from Game::highestScore, leaving its text untouched when the Text is absent
 * or gameMode is out of range.
 */
#include "flow/HighestScore.h"

#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "state/Game.h"

void HighestScore::start() {
  auto* label = GetComponent<engine::Text>();
  if (!label || gameMode < 0 || gameMode >= static_cast<int>(Game::highestScore.size())) return;
  label->text = "Highest Score: " + NumberFormat::N0(static_cast<long long>(Game::highestScore[gameMode]));
}

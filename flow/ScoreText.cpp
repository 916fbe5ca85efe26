#include "flow/ScoreText.h"

#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "state/Game.h"

void ScoreText::Update() {
  if (auto* label = GetComponent<engine::Text>()) label->text = NumberFormat::N0(static_cast<long long>(Game::score));
}

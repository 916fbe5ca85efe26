#include "flow/ShareControl.h"

#include "engine/core/Engine.h"
#include "playfield/Level.h"
#include "state/DailyRun.h"
#include "state/Game.h"

bool ShareControl::Offered() const {
  if (DailyRun::active()) return true;
  auto* level = engine::FindFirst<Level>();
  if (!level) return false;
  // A first run is kept as the best there is, however it went: only a level won, or an
  // endless run that scored, is worth a card.
  if (level->isEndless ? Game::score <= 0 : !onWinScreen) return false;
  return (level->isEndless && Game::isHighestScore()) || (isBestRun && isBestRun());
}

void ShareControl::Start() {
  const bool offered = Offered();
  gameObject()->SetActive(offered);
  if (where) where->gameObject()->SetActive(offered);
  if (where) where->text = "";
}

void ShareControl::Share() {
  if (!share) return;
  const std::string line = share();
  if (where) where->text = line;
}

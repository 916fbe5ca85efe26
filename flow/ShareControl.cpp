#include "flow/ShareControl.h"

#include "engine/core/Engine.h"
#include "playfield/Level.h"
#include "state/DailyRun.h"
#include "state/Game.h"

bool ShareControl::Offered() {
  if (DailyRun::active()) return true;
  auto* level = engine::FindFirst<Level>();
  return level && level->isEndless && Game::score > 0 && Game::isHighestScore();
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

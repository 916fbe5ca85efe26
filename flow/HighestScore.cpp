#include "flow/HighestScore.h"

#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "state/DailyRun.h"
#include "state/Game.h"

void HighestScore::start() {
  auto* label = GetComponent<engine::Text>();
  if (!label || gameMode < 0 || gameMode >= static_cast<int>(Game::highestScore.size())) return;
  // A daily run plays for the day's best; the free record is another run's.
  if (DailyRun::gameMode == gameMode)
    label->text = "Today's best: " + NumberFormat::N0(DailyRun::best(gameMode));
  else
    label->text = "Highest Score: " + NumberFormat::N0(static_cast<long long>(Game::highestScore[gameMode]));
}

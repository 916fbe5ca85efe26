#include "flow/HighestScore.h"

#include "engine/ui/Translate.h"
#include "engine/ui/UI.h"
#include "flow/NumberFormat.h"
#include "state/DailyRun.h"
#include "state/Game.h"

void HighestScore::start() {
  auto* label = GetComponent<engine::Text>();
  if (!label || gameMode < 0 || gameMode >= static_cast<int>(Game::highestScore.size())) return;
  // A daily run plays for the day's best; the free record is another run's.
  if (DailyRun::gameMode == gameMode)
    // TRANSLATORS: a daily run's header, over the score: the day's best; about 28 characters.
    label->text = engine::Format(engine::tr("Today's best: %s"), {NumberFormat::N0(DailyRun::best(gameMode))});
  else
    // TRANSLATORS: an endless run's header, over the score: the mode's best; about 28
    // characters. The endless lose screen's title for a new best is "Highest Score" too.
    label->text = engine::Format(engine::tr("Highest Score: %s"),
                                 {NumberFormat::N0(static_cast<long long>(Game::highestScore[gameMode]))});
}

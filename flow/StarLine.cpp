/*
 * Start compares the level's stored result with the colour mode in play, and For turns the higher
 * into the label's text.
 */
#include "flow/StarLine.h"

#include <algorithm>

#include "engine/ui/Translate.h"
#include "engine/ui/UI.h"
#include "state/Game.h"
#include "state/Mode.h"

std::string StarLine::For(int best) {
  using MyFunctions::Mode;
  switch (best) {
    // TRANSLATORS: the win screen, under the stars: what earns the next; about 46 characters.
    case Mode::colors3: return engine::tr("Win in 4 colours for the next star");
    case Mode::colors4: return engine::tr("Win in 6 colours for the next star");
    case Mode::colors6: return engine::tr("Win in 6 colours with swapping for red stars");
    case Mode::colors6Swap: return engine::tr("Every star won: all three are red");
    default: return "";
  }
}

void StarLine::Start() {
  auto* text = GetComponent<engine::Text>();
  if (!text) return;
  const int level = Game::currentLevel();
  // A level outside the list reads as 0, so the bounds test also prevents a bad index.
  const int recorded = level >= 0 && level < static_cast<int>(Game::stars.size()) ? Game::stars[level] : 0;
  // A level recorded at colors6 and replayed in colors3 still gets the swapping line.
  text->text = For(std::max(recorded, Game::colorMode));
}

/*
 * Answers from Game::stars alone, comparing the stars of a level and its predecessor with the
 * colour mode asked for.
 */
#include "state/LevelUnlock.h"

#include "state/Game.h"

namespace {
int Stars(int n) { return n >= 0 && n < static_cast<int>(Game::stars.size()) ? Game::stars[n] : 0; }
}  // namespace

bool LevelUnlock::Open(int n, int m) {
  using MyFunctions::Mode;
  if (n < 1 || n > Game::noOfLevels) return false;
  // Level 1 reads slot 0, which Game::Start sets to 4.
  const int p = Stars(n - 1), q = Stars(n);
  switch (m) {
    case Mode::colors3: return p >= 1;
    case Mode::colors4: return p >= 2 && q >= 1;
    case Mode::colors6: return p >= 3 && q >= 1;
    case Mode::colors6Swap: return p >= 4 && Stars(Game::noOfLevels) >= swapOpensAt;
    default: return false;
  }
}

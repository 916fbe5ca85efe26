#pragma once
// The rule that opens a numbered level in a colour mode, by the stars won so far. The level
// select paints its tiles by it and the win screen offers the next level by it, so a level
// the grid shows locked is never reached another way.
#include "state/Mode.h"

struct LevelUnlock {
  // The colour mode whose win of the last level opens swapping.
  static constexpr int swapOpensAt = MyFunctions::Mode::colors6;

  // Level n (1 to 84) opens in colour mode m: in 3 colours once the level before it is won;
  // in 4 or 6 once the level before it is won in at least that mode and the level itself in
  // 3; with swapping once the level before it is won with swapping and level 84 in 6.
  // Anything out of range is closed.
  static bool Open(int n, int m);
};

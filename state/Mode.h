#pragma once
// Named numbers for the colour modes, game modes and reward modes every part of the game
// passes around.

namespace MyFunctions {

class Mode {
 public:
  // Colour modes: how many colours the walls are dealt (and whether they swap).
  static constexpr int colors3 = 1;
  static constexpr int colors4 = 2;
  static constexpr int colors6 = 3;
  static constexpr int colors6Swap = 4;

  // Game modes: how the ball moves. `any` stands for no particular mode.
  static constexpr int any = 0;
  static constexpr int jump = 1;
  static constexpr int inBox = 2;
  static constexpr int cannon = 3;
  static constexpr int fall = 4;

  // Reward modes: what a rewarded video watched to the end pays for.
  static constexpr int continueReward = 0;
  static constexpr int multiplierReward = 1;
  static constexpr int storeReward = 2;
};

}  // namespace MyFunctions

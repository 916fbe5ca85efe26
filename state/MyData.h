#pragma once
// The colour table indexed by colour code (walls, the ball, buttons, explosions) and the
// tint of stars not yet earned. Shared and read-only.
#include <array>

#include "engine/core/Color.h"

namespace MyFunctions {

class MyData {
 public:
  static constexpr int noOfColors = 7;

  // By colour code: 0 red, 1 yellow, 2 blue, 3 orange (0 + 1), 4 purple (0 + 2),
  // 5 green (1 + 2), 6 white (the ball's neutral colour, or all three mixed).
  static const std::array<engine::Color, noOfColors>& colors() { return Colors; }

  // A new colour on every read, so no reader can change the shared value.
  static engine::Color grayStarColor() { return engine::Color(0.2f, 0.2f, 0.2f, 0.5f); }

 private:
  static constexpr std::array<engine::Color, noOfColors> Colors = {
      engine::Color::FromBytes(255, 1, 48),    // red
      engine::Color::FromBytes(255, 211, 0),   // yellow
      engine::Color::FromBytes(38, 110, 246),  // blue
      engine::Color::FromBytes(255, 139, 0),   // orange
      engine::Color::FromBytes(228, 41, 242),  // purple
      engine::Color::FromBytes(18, 231, 114),  // green
      engine::Color::FromBytes(255, 255, 255), // white
  };
};

}  // namespace MyFunctions

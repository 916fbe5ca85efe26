#pragma once
// Exchanges and the button shuffle: small static helpers the level and the mode controllers
// use to reorder colour buttons and the wall list.
#include <vector>

#include "engine/core/Object.h"

class ColorButton;
class Wall;

namespace MyFunctions {

class Swap {
 public:
  // Exchanges the codes of buttons a and b (their sprites follow); the buttons stay put.
  static void ColorButtonCodes(std::vector<engine::Ref<ColorButton>>& array, int a, int b);
  // Exchanges the entries at a and b; both must lie inside the list.
  static void ListWalls(std::vector<engine::Ref<Wall>>& list, int a, int b);
};

class Arrange {
 public:
  // For each position in order, exchanges its code with that of a position drawn from the
  // whole range: exactly n draws, deliberately not Fisher-Yates.
  static void RandomColorButtons(std::vector<engine::Ref<ColorButton>>& array);
};

}  // namespace MyFunctions

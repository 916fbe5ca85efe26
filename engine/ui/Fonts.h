#pragma once
// Preparing the fonts that Text widgets are drawn with. The window backend installs the
// work (opening the font files, rendering the characters the game shows) when it starts;
// headless runs leave it empty. The opening loader runs it as one of its load tasks, so the
// first label of the home screen does not stall a frame.
#include <functional>

namespace engine {

struct Fonts {
  static inline std::function<void()> warmUp;  // null without a window

  static void WarmUp() {
    if (warmUp) warmUp();
  }
};

}  // namespace engine

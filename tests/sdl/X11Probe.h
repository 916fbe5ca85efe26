#pragma once
// What the X server itself says of a window, for tests that must not take SDL's word for it:
// its size and the pixels it shows. Apart from the tests because Xlib's macros clash with
// the engine's names.
#include <SDL.h>

#include <optional>

#include "engine/render/Image.h"

namespace testing_support {

struct WindowSize {
  int width = 0, height = 0;
};
// Nothing when the window is not an X window.
std::optional<WindowSize> RealWindowSize(SDL_Window* window);
std::optional<engine::Image> RealWindowPixels(SDL_Window* window);

}  // namespace testing_support

#pragma once
// The size a window opens at on a display, kept free of SDL types so it can be worked out
// without one: a size larger than the display's usable area is scaled down whole (keeping
// its shape) to fit, and none is smaller than a readable minimum unless the display itself
// is, so no settings file can open a window of gigabytes or one too small to read.
#include <algorithm>
#include <optional>

namespace engine::sdl {

struct WindowSize {
  int width = 0, height = 0;  // screen points
  bool operator==(const WindowSize&) const = default;
};

// The minimum on a display: the readable one, or all of a display smaller than that.
inline WindowSize MinimumOn(WindowSize readable, std::optional<WindowSize> display) {
  if (!display) return readable;
  return {std::min(readable.width, display->width), std::min(readable.height, display->height)};
}

// `asked` as it opens on `display` (its usable area; nullopt when it cannot be told).
inline WindowSize FitWindow(WindowSize asked, WindowSize readable, std::optional<WindowSize> display) {
  if (display && (display->width <= 0 || display->height <= 0)) display.reset();
  const WindowSize least = MinimumOn(readable, display);
  if (asked.width <= 0 || asked.height <= 0) return least;
  if (display && (asked.width > display->width || asked.height > display->height)) {
    const double scale = std::min(static_cast<double>(display->width) / asked.width,
                                  static_cast<double>(display->height) / asked.height);
    asked = {static_cast<int>(asked.width * scale), static_cast<int>(asked.height * scale)};
  }
  WindowSize out{std::max(asked.width, least.width), std::max(asked.height, least.height)};
  if (display) out = {std::min(out.width, display->width), std::min(out.height, display->height)};
  return out;
}

}  // namespace engine::sdl

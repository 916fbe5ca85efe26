/*
 * Reads a window's size and pixels straight from the X server: both queries first turn the SDL
 * window into its X display and id, and give nothing when that or the query fails.
 */
#include "X11Probe.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testing_support {

namespace {
bool X11Of(SDL_Window* window, Display** display, Window* xwindow) {
  SDL_SysWMinfo info;
  // SDL fills the info only when the caller has first set the version it was built against.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  // Waits until the server has handled the requests sent so far, so a resize just asked for is not
  // missed.
  XSync(*display, False);
  return true;
}
}  // namespace

std::optional<WindowSize> RealWindowSize(SDL_Window* window) {
  Display* display = nullptr;
  Window xwindow = 0;
  XWindowAttributes a;
  if (!X11Of(window, &display, &xwindow) || !XGetWindowAttributes(display, xwindow, &a)) return std::nullopt;
  return WindowSize{a.width, a.height};
}

std::optional<engine::Image> RealWindowPixels(SDL_Window* window) {
  auto size = RealWindowSize(window);
  Display* display = nullptr;
  Window xwindow = 0;
  if (!size || !X11Of(window, &display, &xwindow)) return std::nullopt;
  XImage* shot = XGetImage(display, xwindow, 0, 0, size->width, size->height, AllPlanes, ZPixmap);
  if (!shot) return std::nullopt;
  engine::Image img(size->width, size->height);
  for (int y = 0; y < size->height; ++y)
    for (int x = 0; x < size->width; ++x) {
      const unsigned long p = XGetPixel(shot, x, y);
      uint8_t* out = img.at(x, y);
      // The mask's trailing zeros give the shift: with mask 0xff0000 that is 16, so pixel 0x123456
      // gives red 0x12.
      out[0] = static_cast<uint8_t>((p & shot->red_mask) >> __builtin_ctzl(shot->red_mask));
      out[1] = static_cast<uint8_t>((p & shot->green_mask) >> __builtin_ctzl(shot->green_mask));
      out[2] = static_cast<uint8_t>((p & shot->blue_mask) >> __builtin_ctzl(shot->blue_mask));
      out[3] = 255;
    }
  XDestroyImage(shot);
  return img;
}

}  // namespace testing_support

#include "engine/sdl/X11Window.h"

#if defined(HUEBOUND_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine::sdl {

bool NoFullscreenManager(SDL_Window* window) {
#if defined(HUEBOUND_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  // A window manager that carries out full-screen requests says so on the root window
  // (the extended window manager hints); SDL's request is one of those hints.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool managed = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return !managed;
#else
  (void)window;
  return false;
#endif
}

}  // namespace engine::sdl

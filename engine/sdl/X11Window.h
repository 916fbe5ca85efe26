#pragma once
// What the window build needs to know of the X server its window is on. Apart from the
// platform because Xlib's macros (None, Always, Success...) clash with the engine's names.
#include <SDL.h>

namespace engine::sdl {

// True when the window is on an X server where no window manager of the usual kind runs
// (a bare server, Xvfb alone): nobody acts on SDL's full-screen request there, while SDL
// takes the screen's size for the window's, and the picture is drawn for a size the window
// does not have. False on any other window system, or when it cannot tell.
bool NoFullscreenManager(SDL_Window* window);

}  // namespace engine::sdl

#pragma once
// The window build of the platform: an SDL2 window with its renderer, text, sound and
// events. The game sees only engine::Platform; nothing here exposes SDL.
#include <memory>

#include "engine/app/Platform.h"

namespace engine {

std::unique_ptr<Platform> MakeSdlPlatform();

}  // namespace engine

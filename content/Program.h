#pragma once
// The huebound program: reads the command line, opens a window (or runs headless), builds
// the scene table and runs frames until the player quits or the requested frames ran out.
#include <functional>
#include <memory>

#include "engine/app/Platform.h"

namespace content {

using PlatformFactory = std::function<std::unique_ptr<engine::Platform>()>;

// windowed: makes the window platform; null in builds without one (then --headless only).
int RunProgram(int argc, char** argv, PlatformFactory windowed);

}  // namespace content

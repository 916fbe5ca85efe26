#pragma once
// The huebound program: reads the command line, opens a window (or runs headless), builds
// the scene table and runs frames until the player quits or the requested frames ran out.
#include <functional>
#include <memory>

#include "engine/app/Platform.h"
#include "engine/core/Scene.h"

namespace app {

// The engine's own demo scene, registered by the program beside the game's scenes:
// `huebound --headless --scene 99` runs it.
constexpr int kEngineDemoScene = 99;
void BuildEngineDemoScene(engine::Scene& scene);

using PlatformFactory = std::function<std::unique_ptr<engine::Platform>()>;

// windowed: makes the window platform; null in builds without one (then --headless only).
int RunProgram(int argc, char** argv, PlatformFactory windowed);

}  // namespace app

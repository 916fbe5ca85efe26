// Huebound: the game's entry point. Everything happens in app::RunProgram.
#include "app/Program.h"

#ifdef HUEBOUND_HAS_SDL
#include "engine/sdl/PngFile.h"
#include "engine/sdl/SdlPlatform.h"
#endif

int main(int argc, char** argv) {
  app::PlatformFactory windowed;
#ifdef HUEBOUND_HAS_SDL
  windowed = [] { return engine::MakeSdlPlatform(); };
  engine::sdl::InstallPictureMaking();
#endif
  return app::RunProgram(argc, argv, windowed);
}

// Huebound: the game's entry point. Everything happens in content::RunProgram.
#include "content/Program.h"

#ifdef HUEBOUND_HAS_SDL
#include "engine/sdl/SdlPlatform.h"
#endif

int main(int argc, char** argv) {
  content::PlatformFactory windowed;
#ifdef HUEBOUND_HAS_SDL
  windowed = [] { return engine::MakeSdlPlatform(); };
#endif
  return content::RunProgram(argc, argv, windowed);
}

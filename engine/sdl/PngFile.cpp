/*
 * Moves pictures between PNG files and engine::Image through SDL surfaces, reporting failure as
 * nullopt or false.
 */
#include "engine/sdl/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine::sdl {

std::optional<engine::Image> ReadPng(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return std::nullopt;
  // Brings whatever pixel layout was loaded to four bytes in R, G, B, A order, which the row copy
  // below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return std::nullopt;
  engine::Image img(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Rows are copied one at a time because a surface's pitch may exceed width * 4, while the
  // picture's rows are packed.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(img.at(0, y), static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}

bool WritePng(const std::string& path, const engine::Image& image) {
  // The surface borrows the picture's rows; IMG_SavePNG only reads them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine::sdl

/*
 * Moves pictures between PNG data, drawn text and the engine's RGBA Image by way of SDL surfaces.
 * What comes in, from a file or the font renderer, goes through TakeImage, which copies it into
 * memory the Image owns. What goes out is wrapped in a surface that borrows the Image's bytes,
 * then saved to a file or, through a stream over a vector, to memory. InstallPictureMaking hands
 * the in-memory encoder and the text renderer to engine::Share.
 */
#include "engine/sdl/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstring>
#include <map>
#include <vector>

#include "engine/app/Share.h"
#include "engine/sdl/SdlDraw.h"

namespace engine::sdl {

namespace {

// The surface's pixels as an RGBA image; the surface is freed either way.
std::optional<engine::Image> TakeImage(SDL_Surface* surface) {
  if (!surface) return std::nullopt;
  // RGBA32 means the bytes R, G, B, A in that order on any machine, so rows can be copied as they
  // are.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return std::nullopt;
  engine::Image img(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  // Row by row, because a surface may pad its rows: pitch can exceed width * 4.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(img.at(0, y), static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}

}  // namespace

std::optional<engine::Image> ReadPng(const std::string& path) {
  return TakeImage(IMG_Load(path.c_str()));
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

namespace {

// An SDL stream that appends what is written to a byte vector.
SDL_RWops* VectorWriter(std::vector<uint8_t>* out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->hidden.unknown.data1 = out;
  rw->size = [](SDL_RWops* ctx) -> Sint64 { return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1)->size()); };
  // Seeking moves nothing and answers with the current length, so bytes written after it are still
  // appended.
  rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 { return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1)->size()); };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
    auto* bytes = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
    const auto* from = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), from, from + size * count);
    // SDL counts objects here, not bytes.
    return count;
  };
  // Frees the stream alone; the vector stays the caller's.
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  return rw;
}

std::optional<std::vector<uint8_t>> EncodePng(const engine::Image& image) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return std::nullopt;
  std::vector<uint8_t> bytes;
  SDL_RWops* rw = VectorWriter(&bytes);
  // The 1 has the save close the stream, so it is not freed here.
  const bool ok = rw && IMG_SavePNG_RW(surface, rw, 1) == 0;
  SDL_FreeSurface(surface);
  if (!ok || bytes.empty()) return std::nullopt;
  return bytes;
}

// One font per file, opened on first use and kept for the process (the table too: it must
// outlive the exit's destructors, which would drop the only hold on the fonts).
TTF_Font* CardFont(const std::string& text, bool bold) {
  static auto* fonts = new std::map<std::string, TTF_Font*>;
  const std::string path = FontFileFor(text, bold);
  auto it = fonts->find(path);
  // A font that fails to open is stored as null and not tried again.
  if (it == fonts->end())
    it = fonts->emplace(path, TTF_WasInit() || TTF_Init() == 0 ? TTF_OpenFont(path.c_str(), 48) : nullptr).first;
  return it->second;
}

std::optional<engine::Image> RenderText(const std::string& text, int pixelSize, bool bold) {
  TTF_Font* font = CardFont(text, bold);
  if (!font || text.empty() || pixelSize <= 0) return std::nullopt;
  // Calls share the font, so each sets its own size over the last one's.
  TTF_SetFontSize(font, pixelSize);
  return TakeImage(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
}

}  // namespace

void InstallPictureMaking() {
  engine::Share::encodePng = EncodePng;
  engine::Share::renderText = RenderText;
}

}  // namespace engine::sdl

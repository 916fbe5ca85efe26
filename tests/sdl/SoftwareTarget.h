#pragma once
// A fresh 540x960 software target, cleared, for drawing through the texture cache and
// reading back what it shows, texel for texel.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/sdl/SdlDraw.h"

namespace sdl_test {

// draw fills the batch after the clear, with textures from the target's own cache; the batch
// is then played (through the cache when cropped) and the target's pixels returned.
inline std::vector<uint8_t> DrawOnSoftwareTarget(
    const std::function<void(engine::sdl::TextureCache&, engine::sdl::Batch&)>& draw, bool cropped = true) {
  using engine::sdl::BatchCmd;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_XRGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  std::vector<uint8_t> pixels;
  {
    engine::sdl::TextureCache cache(r, true);
    engine::sdl::Batch batch;
    batch.cmds.push_back(BatchCmd{BatchCmd::Kind::Clear});
    batch.cmds.back().color = {10, 20, 30, 255};
    draw(cache, batch);
    engine::sdl::Submit(r, batch, cropped ? &cache : nullptr);
    SDL_RenderFlush(r);
    const uint8_t* p = static_cast<const uint8_t*>(target->pixels);
    pixels.assign(p, p + static_cast<size_t>(target->pitch) * target->h);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  return pixels;
}

}  // namespace sdl_test

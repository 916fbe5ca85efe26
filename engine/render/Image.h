#pragma once
// A CPU-side picture: the procedural art draws into these, the SDL backend uploads them to
// textures once, and headless runs keep them only as data.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Image {
  int width = 0;
  int height = 0;
  // width * height pixels, 4 bytes each in R, G, B, A order, straight alpha, rows top first.
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

  uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

}  // namespace engine

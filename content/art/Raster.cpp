#include "content/art/Raster.h"

#include <cstdint>

namespace content::art {

Polygon StarPolygon(Vec2 c, float outer, float inner, int points, float turnRadians) {
  Polygon poly;
  for (int i = 0; i < points * 2; ++i) {
    const float angle = kPi / 2 + turnRadians + i * kPi / points;
    const float r = (i % 2 == 0) ? outer : inner;
    poly.points.push_back({c.x + r * std::cos(angle), c.y + r * std::sin(angle)});
  }
  return poly;
}

Polygon RegularPolygon(Vec2 c, float radius, int sides, float turnRadians) {
  Polygon poly;
  for (int i = 0; i < sides; ++i) {
    const float angle = kPi / 2 + turnRadians + i * 2 * kPi / sides;
    poly.points.push_back({c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)});
  }
  return poly;
}

Polygon HeartPolygon(Vec2 c, float r) {
  // The classic parametric heart, sampled finely enough that its facets stay below a pixel.
  Polygon poly;
  constexpr int kSamples = 96;
  for (int i = 0; i < kSamples; ++i) {
    const float t = 2 * kPi * i / kSamples;
    const float s = std::sin(t);
    const float x = 16 * s * s * s;
    const float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    poly.points.push_back({c.x + x * r / 16.5f, c.y + (y + 2.5f) * r / 15.0f});
  }
  return poly;
}

namespace {

// Gives fully clear pixels next to drawn ones the colour of their drawn neighbours (alpha
// stays 0). A texture filtered bilinearly then blends edges towards the shape's own colour
// instead of towards black, which would leave a dark fringe around every sprite.
void BleedIntoClear(Image& image) {
  constexpr int kPasses = 2;
  const int w = image.width, h = image.height, stride = w + 2;
  // Coverage mask with a one-pixel clear border, so neighbours need no bounds checks.
  std::vector<uint8_t> filled(static_cast<size_t>(stride) * (h + 2), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) filled[(y + 1) * stride + x + 1] = image.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] > 0;
  std::vector<uint8_t> next;
  for (int pass = 0; pass < kPasses; ++pass) {
    next = filled;
    for (int y = 0; y < h; ++y) {
      const uint8_t* up = &filled[y * stride];
      const uint8_t* mid = up + stride;
      const uint8_t* down = mid + stride;
      for (int x = 0; x < w; ++x) {
        if (mid[x + 1]) continue;
        if (!(up[x] | up[x + 1] | up[x + 2] | mid[x] | mid[x + 2] | down[x] | down[x + 1] | down[x + 2])) continue;
        int sum[3] = {0, 0, 0}, count = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if (!filled[(y + 1 + dy) * stride + x + 1 + dx]) continue;
            const uint8_t* n = &image.rgba[(static_cast<size_t>(y + dy) * w + x + dx) * 4];
            sum[0] += n[0], sum[1] += n[1], sum[2] += n[2];
            ++count;
          }
        uint8_t* d = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(sum[c] / count);
        next[(y + 1) * stride + x + 1] = 1;
      }
    }
    filled.swap(next);
  }
}

}  // namespace

Canvas::Canvas(int widthPx, int heightPx, float pixelsPerUnit)
    : width_(widthPx), height_(heightPx), ppu_(pixelsPerUnit),
      premul_(static_cast<size_t>(widthPx) * heightPx * 4, 0.0f) {}

Color Canvas::Pixel(int px, int py) const {
  const float* s = &premul_[(static_cast<size_t>(py) * width_ + px) * 4];
  if (s[3] <= 0) return Color::clear();
  return {s[0] / s[3], s[1] / s[3], s[2] / s[3], s[3]};
}

Image Canvas::ToImage(bool dither) const {
  Image image(width_, height_);
  const size_t n = static_cast<size_t>(width_) * height_;
  auto byte = [](float v, float noise) {
    return static_cast<uint8_t>(std::clamp(v * 255.0f + 0.5f + noise, 0.0f, 255.0f));
  };
  for (size_t i = 0; i < n; ++i) {
    const float* s = &premul_[i * 4];
    uint8_t* d = &image.rgba[i * 4];
    const uint8_t alpha = byte(s[3], 0);
    if (alpha == 0) continue;  // fully clear pixels stay (0, 0, 0, 0)
    float noise = 0;
    if (dither) {  // an integer hash of the pixel index, mapped to -0.5 .. 0.5 of a step
      uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
      h ^= h >> 15;
      h *= 2246822519u;
      h ^= h >> 13;
      noise = (h & 0xffff) / 65535.0f - 0.5f;
    }
    const float inv = 1.0f / s[3];
    d[0] = byte(s[0] * inv, noise);
    d[1] = byte(s[1] * inv, noise);
    d[2] = byte(s[2] * inv, noise);
    d[3] = alpha;
  }
  BleedIntoClear(image);
  return image;
}

}  // namespace content::art

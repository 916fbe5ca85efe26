/*
 * Prepares RGBA pictures for use as smaller textures. BleedIntoClear gives clear texels near the
 * art a colour, and Shrink averages blocks of four without weighting by alpha, so the bleed
 * belongs first or the black of clear texels would darken the edges. HalvingsAtScale tells how
 * often the halving may run.
 */
#include "engine/render/Texels.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kBleedPasses = 2;  // texels of colour spread into clear borders
}  // namespace

void BleedIntoClear(std::vector<uint8_t>& px, int w, int h) {
  std::vector<uint8_t> known(static_cast<size_t>(w) * h);
  bool anyClear = false;
  for (size_t i = 0; i < known.size(); ++i) {
    known[i] = px[i * 4 + 3] > 0;
    anyClear |= !known[i];
  }
  if (!anyClear) return;
  // Each pass reads known and marks next, so a texel filled now feeds its neighbours only in the
  // following pass: colour moves one texel per pass.
  std::vector<uint8_t> next = known;
  for (int pass = 0; pass < kBleedPasses; ++pass) {
    bool changed = false;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        size_t i = static_cast<size_t>(y) * w + x;
        if (known[i]) continue;
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            size_t j = static_cast<size_t>(ny) * w + nx;
            if (!known[j]) continue;
            r += px[j * 4];
            g += px[j * 4 + 1];
            b += px[j * 4 + 2];
            ++n;
          }
        if (n == 0) continue;
        px[i * 4] = static_cast<uint8_t>(r / n);
        px[i * 4 + 1] = static_cast<uint8_t>(g / n);
        px[i * 4 + 2] = static_cast<uint8_t>(b / n);
        next[i] = 1;
        changed = true;
      }
    if (!changed) break;
    known = next;
  }
}

std::vector<uint8_t> Shrink(const std::vector<uint8_t>& px, int& w, int& h) {
  int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
  std::vector<uint8_t> out(static_cast<size_t>(nw) * nh * 4);
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            // The clamp matters only for a side of 1, whose single texel is counted twice; a width
            // of 5 gives 2 and reads columns 0 to 3.
            int sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
            sum += px[(static_cast<size_t>(sy) * w + sx) * 4 + c];
          }
        out[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
      }
  w = nw;
  h = nh;
  return out;
}

int HalvingsAtScale(float scale, int most) {
  // A scale of 0.3 gives 1: 0.3 * 2 is 0.6, but 0.3 * 4 is 1.2. A scale of zero or less gives 0.
  int k = 0;
  while (k < most && scale > 0 && scale * static_cast<float>(2 << k) <= 1.0f) ++k;
  return k;
}

bool Opaque(const Image& image) {
  for (size_t i = 3; i < image.rgba.size(); i += 4)
    if (image.rgba[i] != 255) return false;
  return true;
}

}  // namespace engine

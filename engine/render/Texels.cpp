#include "engine/render/Texels.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kBleedPasses = 2;  // texels of colour spread into clear borders
}  // namespace

void BleedIntoClear(std::vector<uint8_t>& px, int w, int h) {
  // Which texels hold colour, with a clear border of one, so a neighbour needs no bounds
  // check: every start uploads pictures of a million texels or two, mostly clear around
  // their shapes, and most clear texels have no coloured neighbour at all.
  const size_t stride = static_cast<size_t>(w) + 2;
  std::vector<uint8_t> known(stride * (static_cast<size_t>(h) + 2), 0);
  bool anyClear = false;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &px[static_cast<size_t>(y) * w * 4];
    uint8_t* k = &known[(y + 1) * stride + 1];
    for (int x = 0; x < w; ++x) {
      k[x] = row[x * 4 + 3] > 0;
      anyClear |= !k[x];
    }
  }
  if (!anyClear) return;
  std::vector<uint8_t> next = known;
  for (int pass = 0; pass < kBleedPasses; ++pass) {
    bool changed = false;
    for (int y = 0; y < h; ++y) {
      const uint8_t* up = &known[y * stride];
      const uint8_t* mid = up + stride;
      const uint8_t* down = mid + stride;
      for (int x = 0; x < w; ++x) {
        if (mid[x + 1]) continue;
        if (!(up[x] | up[x + 1] | up[x + 2] | mid[x] | mid[x + 2] | down[x] | down[x + 1] | down[x + 2])) continue;
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          const uint8_t* k = &known[(y + 1 + dy) * stride + x];
          for (int dx = -1; dx <= 1; ++dx) {
            if (!k[dx + 1]) continue;
            const uint8_t* q = &px[(static_cast<size_t>(y + dy) * w + (x + dx)) * 4];
            r += q[0];
            g += q[1];
            b += q[2];
            ++n;
          }
        }
        uint8_t* d = &px[(static_cast<size_t>(y) * w + x) * 4];
        d[0] = static_cast<uint8_t>(r / n);
        d[1] = static_cast<uint8_t>(g / n);
        d[2] = static_cast<uint8_t>(b / n);
        next[(y + 1) * stride + x + 1] = 1;
        changed = true;
      }
    }
    if (!changed) break;
    known = next;
  }
}

std::vector<uint8_t> Shrink(const std::vector<uint8_t>& px, int& w, int& h) {
  const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
  std::vector<uint8_t> out(static_cast<size_t>(nw) * nh * 4);
  // Each texel is the mean of the 2x2 texels under it; a picture one texel wide or high
  // takes its one column or row twice.
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  const size_t right = w > 1 ? 4 : 0;
  for (int y = 0; y < nh; ++y) {
    const uint8_t* top = &px[static_cast<size_t>(std::min(h - 1, y * 2)) * rowBytes];
    const uint8_t* bottom = &px[static_cast<size_t>(std::min(h - 1, y * 2 + 1)) * rowBytes];
    uint8_t* o = &out[static_cast<size_t>(y) * nw * 4];
    for (int x = 0; x < nw; ++x, o += 4) {
      const size_t a = static_cast<size_t>(x) * 8, b = a + right;
      for (int c = 0; c < 4; ++c)
        o[c] = static_cast<uint8_t>((top[a + c] + top[b + c] + bottom[a + c] + bottom[b + c]) / 4);
    }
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

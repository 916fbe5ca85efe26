// art-sheet: draws every sprite of the art library onto one PNG contact sheet, over a dark
// checker, with the 27 faces also shown assembled on balls, so the art can be looked at.
//   art-sheet [OUT.png]   (default art-sheet.png)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "Png.h"
#include "content/art/ArtLibrary.h"

namespace {

using engine::Image;
using engine::SpritePtr;

constexpr int kCell = 300;     // sheet pixels per cell
constexpr int kColumns = 10;

// Draws `image` scaled by `scale` with its centre at (cx, cy), bilinear, alpha over.
void Blit(Image& out, const Image& image, float cx, float cy, float scale) {
  // Half the drawn size. The box below is clipped to the sheet, so parts that fall outside it are
  // skipped.
  const float hw = image.width * scale / 2, hh = image.height * scale / 2;
  const int x0 = std::max(0, static_cast<int>(cx - hw)), x1 = std::min(out.width - 1, static_cast<int>(cx + hw));
  const int y0 = std::max(0, static_cast<int>(cy - hh)), y1 = std::min(out.height - 1, static_cast<int>(cy + hh));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Maps the centre of a sheet pixel back to a source index. For a 4-pixel-wide image at scale
      // 2 and cx 150, x = 150 gives 0.25 + 2 - 0.5 = 1.75: source column 1, three quarters of the
      // way to column 2.
      const float sx = (x + 0.5f - cx) / scale + image.width / 2.0f - 0.5f;
      const float sy = (y + 0.5f - cy) / scale + image.height / 2.0f - 0.5f;
      // floor rather than a plain cast, which would turn -0.25 into 0 and leave a negative
      // fraction as a weight.
      const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      const float fx = sx - ix, fy = sy - iy;
      float px[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        // Bit 0 of k picks the right column and bit 1 the lower row. Clamping keeps the read
        // within the image, while a neighbour outside it counts as transparent, so edges fade out.
        const int qx = std::clamp(ix + (k & 1), 0, image.width - 1), qy = std::clamp(iy + (k >> 1), 0, image.height - 1);
        const bool inside = ix + (k & 1) >= 0 && iy + (k >> 1) >= 0 && ix + (k & 1) < image.width &&
                            iy + (k >> 1) < image.height;
        const float w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
        const uint8_t* s = image.at(qx, qy);
        const float a = inside ? s[3] / 255.0f : 0.0f;
        for (int c = 0; c < 3; ++c) px[c] += s[c] / 255.0f * a * w;  // premultiplied
        px[3] += a * w;
      }
      uint8_t* d = out.at(x, y);
      // The colour is already multiplied by alpha, so only the sheet's share is scaled. The
      // sheet's own alpha stays at the 255 set by Sheet.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(std::clamp(px[c] * 255 + d[c] * (1 - px[3]), 0.0f, 255.0f));
    }
}

Image Sheet(int cells) {
  // Rounds up so a part-filled row still gets space: 31 cells need 4 rows.
  const int rows = (cells + kColumns - 1) / kColumns;
  Image out(kColumns * kCell, rows * kCell);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const uint8_t v = ((x / 20 + y / 20) % 2) ? 38 : 50;
      uint8_t* p = out.at(x, y);
      p[0] = v, p[1] = v, p[2] = static_cast<uint8_t>(v + 12), p[3] = 255;
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "art-sheet.png";
  using content::art::Art;
  const auto start = std::chrono::steady_clock::now();
  Art().PrepareAll();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const std::vector<SpritePtr> all = Art().AllSprites();

  const int faceCells = content::art::kFaceCount;
  Image out = Sheet(static_cast<int>(all.size()) + faceCells);
  // Runs on through both loops, so the faces follow straight after the last sprite.
  int cell = 0;
  auto centre = [&](int i, float& cx, float& cy) {
    cx = (i % kColumns) * kCell + kCell / 2.0f;
    cy = (i / kColumns) * kCell + kCell / 2.0f;
  };
  for (const SpritePtr& s : all) {
    float cx, cy;
    centre(cell++, cx, cy);
    // Shrinks but never enlarges. The longer side is held to 284 pixels, so one of 568 is drawn at
    // half size.
    const float scale = std::min(1.0f, (kCell - 16.0f) / std::max(s->image->width, s->image->height));
    Blit(out, *s->Pixels(), cx, cy, scale);
  }
  // Faces assembled on balls, the ball colour cycling through the codes.
  for (int n = 0; n < faceCells; ++n) {
    float cx, cy;
    centre(cell++, cx, cy);
    const auto& face = Art().Face(n);
    const SpritePtr ball = Art().Ball(n % content::art::kCodeCount);
    const float unit = 180.0f;  // sheet pixels per metre
    // Dividing by pixelsPerUnit brings the parts to one common scale, whatever their resolution:
    // 100 pixels per unit is drawn at 1.8. The order matters, as each part covers the ones before
    // it.
    Blit(out, *ball->Pixels(), cx, cy, unit / ball->pixelsPerUnit);
    Blit(out, *face.face->Pixels(), cx, cy, unit / face.face->pixelsPerUnit);
    // The y offset is subtracted because sheet rows count downwards.
    for (const auto& spot : face.eyes)
      Blit(out, *face.eye->Pixels(), cx + spot.at.x * unit, cy - spot.at.y * unit, spot.scale * unit / face.eye->pixelsPerUnit);
    if (face.overlay) Blit(out, *face.overlay->Pixels(), cx, cy, unit / face.overlay->pixelsPerUnit);
  }
  if (!artsheet::WritePng(path, out)) {
    std::fprintf(stderr, "art-sheet: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%zu sprites prepared in %.1f ms, sheet written to %s\n", all.size(), ms, path.c_str());
  return 0;
}

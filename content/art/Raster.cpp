#include "content/art/Raster.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/app/PreparedCache.h"
#include "engine/core/Scene.h"
#include "engine/render/Texels.h"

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
    CheckCancelled();  // a pass over a large picture is a few milliseconds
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

namespace {
thread_local bool windowActive = false;
thread_local PixelRect window;

uint8_t Byte(float v, float noise) { return static_cast<uint8_t>(std::clamp(v * 255.0f + 0.5f + noise, 0.0f, 255.0f)); }
}  // namespace

PaintWindow::PaintWindow(PixelRect w) : outerActive_(windowActive), outer_(window) {
  windowActive = true;
  window = w;
}
PaintWindow::~PaintWindow() {
  windowActive = outerActive_;
  window = outer_;
}

bool PaintOnDemand() { return engine::Application::isHeadless(); }

Canvas::Canvas(int widthPx, int heightPx, float pixelsPerUnit)
    : width_(widthPx), height_(heightPx), ppu_(pixelsPerUnit), held_{0, 0, widthPx - 1, heightPx - 1} {
  if (windowActive)
    held_ = {std::max(held_.x0, window.x0), std::max(held_.y0, window.y0), std::min(held_.x1, window.x1),
             std::min(held_.y1, window.y1)};
  if (held_.empty()) held_ = PixelRect{};
  else premul_.assign(static_cast<size_t>(held_.x1 - held_.x0 + 1) * (held_.y1 - held_.y0 + 1) * 4, 0.0f);
}

namespace {
bool Holds(PixelRect r, int px, int py) { return px >= r.x0 && px <= r.x1 && py >= r.y0 && py <= r.y1; }
}  // namespace

Color Canvas::Pixel(int px, int py) const {
  if (!Holds(held_, px, py)) return Color::clear();
  const float* s = &premul_[Index(px, py)];
  if (s[3] <= 0) return Color::clear();
  return {s[0] / s[3], s[1] / s[3], s[2] / s[3], s[3]};
}

uint8_t Canvas::Alpha(int px, int py) const { return Holds(held_, px, py) ? Byte(premul_[Index(px, py) + 3], 0) : 0; }

Image Canvas::ToImage(bool dither) const {
  if (held_.x0 != 0 || held_.y0 != 0 || held_.x1 != width_ - 1 || held_.y1 != height_ - 1) {
    // Part of a picture, or its size alone: what a window is for is read through Alpha.
    Image size;
    size.width = width_, size.height = height_;
    return size;
  }
  Image image(width_, height_);
  const size_t n = static_cast<size_t>(width_) * height_;
  for (size_t i = 0; i < n; ++i) {
    if (i % 65536 == 0) CheckCancelled();
    const float* s = &premul_[i * 4];
    uint8_t* d = &image.rgba[i * 4];
    const uint8_t alpha = Byte(s[3], 0);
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
    d[0] = Byte(s[0] * inv, noise);
    d[1] = Byte(s[1] * inv, noise);
    d[2] = Byte(s[2] * inv, noise);
    d[3] = alpha;
  }
  BleedIntoClear(image);
  return image;
}

engine::SpritePtr PaintLater(std::string name, const Canvas& sized, std::function<Canvas()> paint, bool dither) {
  auto painter = std::make_shared<CanvasPainter>();
  painter->paint = [paint, dither] { return paint().ToImage(dither); };
  painter->canvas = std::move(paint);
  return engine::MakePaintedSprite(std::move(name), sized.width(), sized.height(), sized.pixelsPerUnit(),
                                   std::move(painter));
}

void CheckCancelled() { engine::SceneManager::CheckCancelled(); }

engine::SpritePtr PaintedNow(std::string name, const Canvas& painted, std::function<Canvas()> paint, bool dither,
                             Held held) {
  if (!engine::TexturesKeepPixels())
    return engine::MakeSprite(std::move(name), painted.ToImage(dither), painted.pixelsPerUnit());
  return HeldPainting(std::move(name), painted, std::make_shared<const Image>(painted.ToImage(dither)),
                      std::move(paint), dither, held);
}

int TexelHalvings(Held held, int width, int height) {
  // Only pictures of more texels than the cache looks at for a flat colour (a few dozen).
  constexpr int kMinSide = 16;
  if (held == Held::pixels || !engine::TexturesKeepPixels() || width < kMinSide || height < kMinSide) return 0;
  return std::max(0, engine::TextureHalvings().load());
}

engine::SpritePtr HeldTexels(std::string name, const Canvas& sized, engine::Sprite::Painter::Texels texels,
                             std::function<Canvas()> paint, bool dither) {
  engine::SpritePtr sprite = PaintLater(std::move(name), sized, std::move(paint), dither);
  sprite->painter->texels = std::move(texels);
  return sprite;
}

engine::SpritePtr HeldPacked(std::string name, const Canvas& sized, std::shared_ptr<const std::vector<uint8_t>> packed,
                             std::function<Canvas()> paint, bool dither) {
  engine::SpritePtr sprite = PaintLater(std::move(name), sized, paint, dither);
  // Most such art waits long for its first draw, some for ever: packed it is a tenth.
  sprite->painter->unpack = [packed = std::move(packed), w = sized.width(), h = sized.height(), paint = std::move(paint),
                             dither] {
    Image image(w, h);
    if (engine::PreparedCache::Unpack(packed->data(), packed->size(), image.rgba.data(), image.rgba.size()))
      return image;
    return paint().ToImage(dither);  // not expected: the entry they came from was checked whole
  };
  return sprite;
}

engine::SpritePtr HeldPainting(std::string name, const Canvas& sized, std::shared_ptr<const Image> pixels,
                               std::function<Canvas()> paint, bool dither, Held held,
                               std::shared_ptr<const std::vector<uint8_t>> packed) {
  if (!engine::TexturesKeepPixels()) return engine::MakeSprite(std::move(name), std::move(pixels), sized.pixelsPerUnit());
  const int halvings = TexelHalvings(held, sized.width(), sized.height());
  if (halvings <= 0) {
    if (packed && !packed->empty()) {
      if (pixels && (pixels->width != sized.width() || pixels->height != sized.height()))
        throw std::logic_error("the sprite " + name + " painted to another size than it promised");
      return HeldPacked(std::move(name), sized, std::move(packed), std::move(paint), dither);
    }
    engine::SpritePtr sprite = PaintLater(std::move(name), sized, paint, dither);
    sprite->painter->pixels = sprite->Checked(std::move(pixels));
    return sprite;
  }
  if (!pixels || pixels->width != sized.width() || pixels->height != sized.height())
    throw std::logic_error("the sprite " + name + " painted to another size than it promised");
  // What the texture cache makes of the pixels on upload, done here: the same texels.
  engine::Sprite::Painter::Texels kept;
  kept.opaque = engine::Opaque(*pixels);
  kept.halvings = halvings;
  int w = pixels->width, h = pixels->height;
  std::vector<uint8_t> px = pixels->rgba;
  pixels.reset();  // the whole picture goes now, unless a cache still has it to write
  CheckCancelled();  // each of these passes over a large picture is a few milliseconds
  engine::BleedIntoClear(px, w, h);
  for (int i = 0; i < halvings && w > 1 && h > 1; ++i) {
    CheckCancelled();
    px = engine::Shrink(px, w, h);
  }
  auto texels = std::make_shared<Image>();
  texels->width = w, texels->height = h, texels->rgba = std::move(px);
  kept.image = std::move(texels);
  return HeldTexels(std::move(name), sized, std::move(kept), std::move(paint), dither);
}

void DescribePlate(const engine::SpritePtr& sprite, PixelRect plate) {
  if (auto* painter = dynamic_cast<CanvasPainter*>(sprite->painter.get())) painter->plate = plate;
}

PixelRect OpaqueBox(const engine::Sprite& sprite, uint8_t minAlpha) {
  PixelRect box{sprite.image ? sprite.image->width : 0, sprite.image ? sprite.image->height : 0, -1, -1};
  const auto* painter = dynamic_cast<const CanvasPainter*>(sprite.painter.get());
  if (painter && painter->plate && minAlpha == kPlateAlpha) return *painter->plate;
  if (!painter || sprite.painted()) {
    const std::shared_ptr<const Image> image = sprite.Pixels();
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x)
        if (image->at(x, y)[3] >= minAlpha)
          box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    return box.empty() ? PixelRect{} : box;
  }
  // Bands of the picture are painted from each edge inwards until one holds such a pixel:
  // art keeps its solid part near its edges, so this paints a small share of it.
  constexpr int kBand = 16;
  const int w = sprite.image->width, h = sprite.image->height;
  // The first line (a row, or a column within rows y0..y1) from `from` towards `to` that
  // holds a pixel at least minAlpha opaque; -1 when none does.
  auto first = [&](bool rows, int from, int to, int y0, int y1) {
    const int step = from <= to ? 1 : -1;
    for (int start = from; step * (to - start) >= 0; start += step * kBand) {
      const int end = step > 0 ? std::min(start + kBand - 1, to) : std::max(start - kBand + 1, to);
      const int lo = std::min(start, end), hi = std::max(start, end);
      PaintWindow window(rows ? PixelRect{0, lo, w - 1, hi} : PixelRect{lo, y0, hi, y1});
      const Canvas band = painter->canvas();
      for (int line = start; step * (end - line) >= 0; line += step)
        for (int i = rows ? 0 : y0, last = rows ? w - 1 : y1; i <= last; ++i)
          if ((rows ? band.Alpha(i, line) : band.Alpha(line, i)) >= minAlpha) return line;
    }
    return -1;
  };
  const int top = first(true, 0, h - 1, 0, 0);
  if (top < 0) return PixelRect{};
  const int bottom = first(true, h - 1, top, 0, 0);
  return {first(false, 0, w - 1, top, bottom), top, first(false, w - 1, 0, top, bottom), bottom};
}

}  // namespace content::art

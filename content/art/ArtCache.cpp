#include "content/art/ArtCache.h"

#include <cstring>
#include <utility>

#include "engine/app/PreparedCache.h"

namespace content::art {

namespace {

thread_local CachedPaintings* current = nullptr;

// An entry's contents: per picture its name, width and height in pixels, pixels per unit,
// its form (halvings, 0 for whole pixels; whether opaque; the kept texels' width and
// height), then those RGBA bytes LZ4-packed, after their length. Read back only through a cache that
// checked the whole.
struct Reader {
  const uint8_t* at;
  const uint8_t* end;
  template <class T>
  bool Take(T& value) {
    if (static_cast<size_t>(end - at) < sizeof value) return false;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return true;
  }
};

constexpr int kMaxSide = 8192;  // a side beyond this is no picture of ours: the entry is refused
constexpr int kMaxHalvings = 8;

}  // namespace

CachedPaintings::CachedPaintings(std::string entry, std::string settings)
    : entry_(std::move(entry)), settings_(std::move(settings)), outer_(current) {
  if (auto bytes = engine::PreparedCache::Read(entry_, settings_)) {
    bytes_ = std::move(*bytes);
    Reader r{bytes_.data(), bytes_.data() + bytes_.size()};
    uint32_t count = 0;
    bool whole = r.Take(count);
    for (uint32_t i = 0; whole && i < count; ++i) {
      uint32_t nameLength = 0;
      int32_t w = 0, h = 0;
      uint32_t packedSize = 0;
      float ppu = 0;
      int32_t halvings = 0, opaque = 0, tw = 0, th = 0;
      whole = r.Take(nameLength) && static_cast<size_t>(r.end - r.at) >= nameLength;
      if (!whole) break;
      std::string name(reinterpret_cast<const char*>(r.at), nameLength);
      r.at += nameLength;
      whole = r.Take(w) && r.Take(h) && r.Take(ppu) && r.Take(halvings) && r.Take(opaque) && r.Take(tw) && r.Take(th) &&
              r.Take(packedSize) && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && tw > 0 && th > 0 && tw <= w &&
              th <= h && halvings >= 0 && halvings <= kMaxHalvings && (halvings > 0 || (tw == w && th == h)) &&
              static_cast<size_t>(r.end - r.at) >= packedSize;
      if (!whole) break;
      stored_.push_back({std::move(name), w, h, ppu, Form{halvings, opaque != 0, tw, th},
                         static_cast<size_t>(r.at - bytes_.data()), packedSize});
      r.at += packedSize;
    }
    if (!whole || r.at != r.end) {  // not what this build writes: made anew
      stored_.clear();
      bytes_ = {};
    }
  }
  current = this;
}

CachedPaintings::~CachedPaintings() { current = outer_; }

std::shared_ptr<const Image> CachedPaintings::Take(size_t index) const {
  const Stored& s = stored_[index];
  auto image = std::make_shared<Image>();
  image->width = s.form.width;
  image->height = s.form.height;
  image->rgba.resize(static_cast<size_t>(s.form.width) * s.form.height * 4);
  if (!engine::PreparedCache::Unpack(bytes_.data() + s.offset, s.packedSize, image->rgba.data(), image->rgba.size()))
    return nullptr;
  return image;
}

void CachedPaintings::KeepTakenSoFar() {
  for (size_t i = kept_.size(); i < count_ && i < stored_.size(); ++i) {
    const Stored& s = stored_[i];
    const uint8_t* at = bytes_.data() + s.offset;
    kept_.push_back({s.name, s.width, s.height, s.pixelsPerUnit, s.form,
                     std::make_shared<const std::vector<uint8_t>>(at, at + s.packedSize)});
  }
}

engine::SpritePtr CachedPaintings::Next(std::string name, const Canvas& sized, const std::function<Image()>& paint,
                                        std::function<Canvas()> repaint, bool dither, Held held) {
  const size_t index = count_;
  const int halvings = TexelHalvings(held, sized.width(), sized.height());
  std::shared_ptr<const Image> image;
  if (!differs_ && index < stored_.size()) {
    const Stored& s = stored_[index];
    if (s.name == name && s.width == sized.width() && s.height == sized.height() &&
        s.pixelsPerUnit == sized.pixelsPerUnit() && s.form.halvings == halvings) {
      if (halvings == 0 && engine::TexturesKeepPixels()) {
        // Held packed, as the entry has them, until their texture is made (some never are).
        ++taken_;
        ++count_;
        const uint8_t* at = bytes_.data() + s.offset;
        return HeldPacked(std::move(name), sized, std::make_shared<const std::vector<uint8_t>>(at, at + s.packedSize),
                          std::move(repaint), dither);
      }
      image = Take(index);  // none when its bytes do not unpack: painted, and the entry made anew
    }
  }
  const bool taken = image != nullptr;
  if (taken) {
    ++taken_;
  } else {
    // From here on the entry no longer follows this build's paintings: the rest is painted.
    if (!differs_) KeepTakenSoFar();
    differs_ = true;
    CheckCancelled();  // a face's layers paint the whole face here
    image = std::make_shared<const Image>(paint());
    ++painted_;
    CheckCancelled();  // packing a large picture is some milliseconds too
  }
  ++count_;
  if (halvings > 0) {
    // Kept as the texture's texels: read back, they are what the upload takes as it is.
    if (taken) {
      const Stored& s = stored_[index];
      return HeldTexels(std::move(name), sized, {image, halvings, s.form.opaque}, std::move(repaint), dither);
    }
    engine::SpritePtr sprite = HeldPainting(name, sized, std::move(image), repaint, dither, held);
    const engine::Sprite::Painter::Texels texels = sprite->TexelsFor(halvings);
    if (texels.image) {
      const Image& t = *texels.image;
      kept_.push_back({std::move(name), sized.width(), sized.height(), sized.pixelsPerUnit(),
                       Form{halvings, texels.opaque, t.width, t.height},
                       std::make_shared<const std::vector<uint8_t>>(engine::PreparedCache::Pack(t.rgba.data(), t.rgba.size()))});
      return sprite;
    }
    // Not expected (a window's art of this size keeps texels): kept whole instead.
    image = sprite->Pixels();
    kept_.push_back({std::move(name), sized.width(), sized.height(), sized.pixelsPerUnit(), Form{0, false, image->width, image->height},
                     std::make_shared<const std::vector<uint8_t>>(engine::PreparedCache::Pack(image->rgba.data(), image->rgba.size()))});
    return sprite;
  }
  std::shared_ptr<const std::vector<uint8_t>> packed;
  if (differs_) {
    packed = std::make_shared<const std::vector<uint8_t>>(engine::PreparedCache::Pack(image->rgba.data(), image->rgba.size()));
    kept_.push_back({name, image->width, image->height, sized.pixelsPerUnit(), Form{0, false, image->width, image->height}, packed});
  }
  // A painted picture may wait for its first draw in the packed form the entry keeps; one
  // taken from the entry was unpacked, and so checked, already.
  return HeldPainting(std::move(name), sized, std::move(image), std::move(repaint), dither, held,
                      taken ? nullptr : std::move(packed));
}

void CachedPaintings::Save() {
  if (count_ == 0 || (!differs_ && count_ == stored_.size())) return;
  KeepTakenSoFar();  // the step painted fewer pictures than the entry holds
  stored_.clear();
  bytes_ = {};
  auto heads = std::make_shared<std::vector<std::vector<uint8_t>>>();
  heads->reserve(kept_.size() + 1);
  auto put = [](std::vector<uint8_t>& out, const auto& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
  };
  std::vector<engine::PreparedCache::Piece> pieces;
  heads->emplace_back();
  put(heads->back(), static_cast<uint32_t>(kept_.size()));
  for (const Kept& k : kept_) {
    std::vector<uint8_t>& head = heads->emplace_back();
    put(head, static_cast<uint32_t>(k.name.size()));
    head.insert(head.end(), k.name.begin(), k.name.end());
    put(head, static_cast<int32_t>(k.width));
    put(head, static_cast<int32_t>(k.height));
    put(head, k.pixelsPerUnit);
    put(head, static_cast<int32_t>(k.form.halvings));
    put(head, static_cast<int32_t>(k.form.opaque));
    put(head, static_cast<int32_t>(k.form.width));
    put(head, static_cast<int32_t>(k.form.height));
    put(head, static_cast<uint32_t>(k.packed->size()));
  }
  // The heads are all made before any is pointed at: the vector holding them no longer moves.
  pieces.push_back({heads, heads->front().data(), heads->front().size()});
  for (size_t i = 0; i < kept_.size(); ++i) {
    const std::vector<uint8_t>& head = (*heads)[i + 1];
    pieces.push_back({heads, head.data(), head.size()});
    pieces.push_back({kept_[i].packed, kept_[i].packed->data(), kept_[i].packed->size()});
  }
  engine::PreparedCache::Write(entry_, settings_, std::move(pieces));
}

bool CachingPaintings() { return current != nullptr; }

engine::SpritePtr CachedPainting(std::string name, const Canvas& sized, const std::function<Image()>& paint,
                                 std::function<Canvas()> repaint, bool dither, Held held) {
  return current->Next(std::move(name), sized, paint, std::move(repaint), dither, held);
}

}  // namespace content::art

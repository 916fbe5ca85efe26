#include "content/art/ArtCache.h"

#include <cstring>
#include <utility>

#include "engine/app/PreparedCache.h"

namespace content::art {

namespace {

thread_local CachedPaintings* current = nullptr;

// An entry's contents: per picture its name, width and height in pixels, pixels per unit,
// then its RGBA bytes. Read back only through a cache that checked the whole.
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

}  // namespace

CachedPaintings::CachedPaintings(std::string entry, std::string settings)
    : entry_(std::move(entry)), settings_(std::move(settings)), outer_(current) {
  if (auto bytes = engine::PreparedCache::Read(entry_, settings_)) {
    Reader r{bytes->data(), bytes->data() + bytes->size()};
    uint32_t count = 0;
    bool whole = r.Take(count);
    for (uint32_t i = 0; whole && i < count; ++i) {
      uint32_t nameLength = 0;
      int32_t w = 0, h = 0;
      float ppu = 0;
      whole = r.Take(nameLength) && static_cast<size_t>(r.end - r.at) >= nameLength;
      if (!whole) break;
      std::string name(reinterpret_cast<const char*>(r.at), nameLength);
      r.at += nameLength;
      whole = r.Take(w) && r.Take(h) && r.Take(ppu) && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide &&
              static_cast<size_t>(r.end - r.at) >= static_cast<size_t>(w) * h * 4;
      if (!whole) break;
      auto image = std::make_shared<Image>();
      image->width = w;
      image->height = h;
      image->rgba.assign(r.at, r.at + static_cast<size_t>(w) * h * 4);
      r.at += image->rgba.size();
      stored_.push_back({std::move(name), ppu, std::move(image)});
    }
    if (!whole || r.at != r.end) stored_.clear();  // not what this build writes: made anew
  }
  current = this;
}

CachedPaintings::~CachedPaintings() { current = outer_; }

engine::SpritePtr CachedPaintings::Next(std::string name, const Canvas& sized, const std::function<Image()>& paint) {
  const size_t index = kept_.size();
  std::shared_ptr<const Image> image;
  if (!differs_ && index < stored_.size()) {
    const Kept& s = stored_[index];
    if (s.name == name && s.image->width == sized.width() && s.image->height == sized.height() &&
        s.pixelsPerUnit == sized.pixelsPerUnit())
      image = std::move(stored_[index].image);
  }
  if (image) {
    ++taken_;
  } else {
    // From here on the entry no longer follows this build's paintings: the rest is painted.
    differs_ = true;
    image = std::make_shared<const Image>(paint());
    ++painted_;
  }
  kept_.push_back({name, sized.pixelsPerUnit(), image});
  return engine::MakeSprite(std::move(name), std::move(image), sized.pixelsPerUnit());
}

void CachedPaintings::Save() {
  if (kept_.empty() || (!differs_ && kept_.size() == stored_.size())) return;
  stored_.clear();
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
    put(head, static_cast<int32_t>(k.image->width));
    put(head, static_cast<int32_t>(k.image->height));
    put(head, k.pixelsPerUnit);
  }
  // The heads are all made before any is pointed at: the vector holding them no longer moves.
  pieces.push_back({heads, heads->front().data(), heads->front().size()});
  for (size_t i = 0; i < kept_.size(); ++i) {
    const std::vector<uint8_t>& head = (*heads)[i + 1];
    pieces.push_back({heads, head.data(), head.size()});
    pieces.push_back({kept_[i].image, kept_[i].image->rgba.data(), kept_[i].image->rgba.size()});
  }
  engine::PreparedCache::Write(entry_, settings_, std::move(pieces));
}

bool CachingPaintings() { return current != nullptr; }

engine::SpritePtr CachedPainting(std::string name, const Canvas& sized, const std::function<Image()>& paint) {
  return current->Next(std::move(name), sized, paint);
}

}  // namespace content::art

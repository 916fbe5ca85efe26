#pragma once
// A preparation step's pictures kept between runs in the engine's prepared cache. While a
// CachedPaintings lives on a thread, each sprite painted there (Painted(), the faces'
// layers) is taken from the step's entry when the entry holds it at the size the painting
// says it has, and is painted for real when not (headless runs included); Save() then keeps
// the step's pictures anew if any had to be painted. The entry's name and settings say what
// the pictures depend on; the cache checks the rest.
#include <memory>
#include <string>
#include <vector>

#include "content/art/Raster.h"

namespace content::art {

class CachedPaintings {
 public:
  CachedPaintings(std::string entry, std::string settings);
  ~CachedPaintings();
  CachedPaintings(const CachedPaintings&) = delete;
  CachedPaintings& operator=(const CachedPaintings&) = delete;

  // Keeps the step's pictures when the entry lacked or differed from any of them.
  void Save();
  // How many pictures came from the entry and how many were painted, so far.
  int taken() const { return taken_; }
  int painted() const { return painted_; }

 private:
  friend engine::SpritePtr CachedPainting(std::string name, const Canvas& sized, const std::function<Image()>& paint);
  struct Kept {
    std::string name;
    float pixelsPerUnit;
    std::shared_ptr<const Image> image;
  };
  engine::SpritePtr Next(std::string name, const Canvas& sized, const std::function<Image()>& paint);

  std::string entry_, settings_;
  std::vector<Kept> stored_;  // what the entry holds, in painting order
  std::vector<Kept> kept_;    // what this step made, in painting order
  bool differs_ = false;      // a picture was not in the entry as it is now
  int taken_ = 0, painted_ = 0;
  CachedPaintings* outer_;
};

}  // namespace content::art

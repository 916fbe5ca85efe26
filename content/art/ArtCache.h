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
  friend engine::SpritePtr CachedPainting(std::string name, const Canvas& sized, const std::function<Image()>& paint,
                                          std::function<Canvas()> repaint, bool dither, Held held);
  // What a picture is kept as: its RGBA pixels, or (halvings > 0) the texels its texture
  // is made from, width x height of them, and whether all of those are opaque.
  struct Form {
    int halvings = 0;
    bool opaque = false;
    int width = 0, height = 0;
  };
  // A picture to write: its bytes packed as soon as it is made, so a first start does not
  // hold the step's whole pictures until they are written.
  struct Kept {
    std::string name;
    int width, height;
    float pixelsPerUnit;
    Form form;
    std::shared_ptr<const std::vector<uint8_t>> packed;
  };
  // A picture of the entry: where its packed bytes lie in the entry's bytes.
  struct Stored {
    std::string name;
    int width, height;
    float pixelsPerUnit;
    Form form;
    size_t offset, packedSize;
  };
  engine::SpritePtr Next(std::string name, const Canvas& sized, const std::function<Image()>& paint,
                         std::function<Canvas()> repaint, bool dither, Held held);
  // The stored picture's bytes as its form has them (pixels or texels); none when they do not unpack.
  std::shared_ptr<const Image> Take(size_t index) const;
  // From the first picture that differs on, the step's pictures are kept to be written; the
  // ones taken before it are taken again from the entry's bytes for that.
  void KeepTakenSoFar();

  std::string entry_, settings_;
  std::vector<uint8_t> bytes_;  // the entry as read; each picture is unpacked as it is asked for
  std::vector<Stored> stored_;  // what the entry holds, in painting order
  std::vector<Kept> kept_;      // what this step made, in painting order, once it differs
  size_t count_ = 0;            // pictures asked for so far
  bool differs_ = false;        // a picture was not in the entry as it is now
  int taken_ = 0, painted_ = 0;
  CachedPaintings* outer_;
};

}  // namespace content::art

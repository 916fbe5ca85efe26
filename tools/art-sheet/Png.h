#pragma once
// Writes an RGBA image as a PNG with stored (uncompressed) deflate blocks: no zlib needed,
// files are large but exact, which is all a look-at-the-art tool wants.
#include <string>

#include "engine/render/Image.h"

namespace artsheet {

// Returns false (and writes nothing useful) when the file cannot be written.
bool WritePng(const std::string& path, const engine::Image& image);

}  // namespace artsheet

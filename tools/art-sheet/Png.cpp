/*
 * Builds a whole PNG in memory and writes it to disk in one call. The pixel rows are wrapped in a
 * zlib stream of stored blocks, which becomes the single IDAT chunk between IHDR and IEND. Chunk
 * frames each part with its length and CRC, and Put32 supplies the high-byte-first order that the
 * PNG fields and the closing Adler-32 need.
 */
#include "Png.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace artsheet {

namespace {

// Returns the running CRC-32 without its final inversion, which Chunk applies with the xor.
uint32_t Crc(const uint8_t* data, size_t n, uint32_t crc = 0xffffffffu) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because the CRC covers the type and data but not the
  // length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, Crc(&out[start], out.size() - start) ^ 0xffffffffu);
}

}  // namespace

bool WritePng(const std::string& path, const engine::Image& image) {
  // Raw scanlines, each behind filter byte 0.
  std::vector<uint8_t> raw;
  const size_t row = static_cast<size_t>(image.width) * 4;
  raw.reserve((row + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), image.rgba.begin() + y * row, image.rgba.begin() + (y + 1) * row);
  }
  // zlib stream: header, stored blocks of at most 65535 bytes, Adler-32.
  std::vector<uint8_t> z{0x78, 0x01};
  constexpr size_t kBlock = 65535;
  // The pos == 0 test gives empty input one final block. 150000 bytes become blocks of 65535,
  // 65535 and 18930.
  for (size_t pos = 0; pos < raw.size() || pos == 0; pos += kBlock) {
    const size_t n = std::min(kBlock, raw.size() - pos);
    z.push_back(pos + n >= raw.size() ? 1 : 0);
    // Length, then its complement, both low byte first, unlike Put32: 65535 gives ff ff 00 00.
    z.push_back(n & 0xff);
    z.push_back(n >> 8);
    z.push_back(~n & 0xff);
    z.push_back((~n >> 8) & 0xff);
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    if (raw.empty()) break;
  }
  // Summed over the scanlines with their filter bytes, not over the block headers.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);

  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(image.width));
  Put32(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}

}  // namespace artsheet

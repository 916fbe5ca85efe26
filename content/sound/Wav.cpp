/*
 * Turns a clip into a WAV file: a 44-byte header, then the samples as 16-bit PCM. EncodeWav builds
 * the whole image in memory from the small Put helpers, and WriteWav replaces the target file with
 * it in one write.
 */
#include "content/sound/Wav.h"

#include <fstream>
#include <stdexcept>

namespace content::sound {

namespace {

// Low byte first, as RIFF requires on whatever machine runs this: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xff));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(const engine::AudioClip& clip) {
  const uint32_t channels = static_cast<uint32_t>(clip.channels);
  const uint32_t rate = static_cast<uint32_t>(clip.sampleRate);
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts what follows this field: the 44 header bytes less the 8 written so far, plus the
  // samples.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);  // size of the PCM format block
  Put16(out, 1);   // PCM
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * channels * 2);  // bytes per second
  Put16(out, channels * 2);         // bytes per frame
  Put16(out, 16);                   // bits per sample
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (int16_t s : clip.samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

void WriteWav(const engine::AudioClip& clip, const std::filesystem::path& path) {
  std::vector<uint8_t> bytes = EncodeWav(clip);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // A failed open skips the write and reaches the same throw below.
  if (file) file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace content::sound

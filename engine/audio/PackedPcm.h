#pragma once
// 16-bit PCM packed losslessly, for the long clips (the music): half a minute of stereo is
// over 5 MB as samples and a fraction of that packed. It is cut into blocks of kBlockFrames
// frames, each packed on its own and starting on a byte, so a player unpacks the block it
// is in as it goes and never holds the whole. Each block predicts every sample from the
// ones before it (a fixed polynomial of order 0 to 3, chosen per channel; the right channel
// may be kept as its difference from the left) and writes what the prediction missed in
// Rice codes, whose parameter is chosen per partition of the block.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Scratch.h"

namespace engine {

struct PackedPcm {
  static constexpr int kBlockFrames = 4096;

  int channels = 0;
  size_t frames = 0;
  std::vector<uint32_t> blockStarts;  // byte offset of each block in `bytes`, then the end
  // Mapped from the system when large, so a song let go hands its pages straight back.
  ScratchVector<uint8_t> bytes;

  static PackedPcm Pack(std::span<const int16_t> samples, int channels);
  // Packing as the samples are made, so they are never held whole: Begin, then each block's
  // samples in turn (kBlockFrames frames, fewer only in the last), then Finish.
  static PackedPcm Begin(int channels);
  void Append(std::span<const int16_t> blockSamples);
  void Finish();

  size_t blocks() const { return blockStarts.empty() ? 0 : blockStarts.size() - 1; }
  size_t BlockFrames(size_t block) const;
  // Unpacks one block into `out` (BlockFrames(block) * channels values, interleaved).
  // False, with `out` undefined, when the block's bytes do not make a block of this clip:
  // packed data read back from a file is checked by unpacking it.
  bool Unpack(size_t block, int16_t* out) const;
  // The sizes agree with one another (blocks, offsets, frames): the check before any Unpack.
  bool WellFormed() const;
  // Every sample; empty if any block fails to unpack.
  std::vector<int16_t> UnpackAll() const;
};

}  // namespace engine

// Packed PCM gives back every sample exactly, whatever the signal (silence, full-scale
// jumps the prediction misses by most, noise, a tone), in whole and partial blocks, mono or
// stereo; and bytes that are not a block of the clip unpack to nothing rather than noise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/PackedPcm.h"

namespace {

using engine::PackedPcm;

std::vector<int16_t> Signal(const std::string& kind, size_t frames, int channels) {
  std::vector<int16_t> s(frames * channels);
  uint32_t noise = 12345;
  for (size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      int16_t& v = s[f * channels + c];
      if (kind == "extremes") {
        v = ((f / (c + 1)) % 2) ? 32767 : -32768;  // opposite corners, the channels out of step
      } else if (kind == "noise") {
        noise = noise * 1664525u + 1013904223u;
        v = static_cast<int16_t>(noise >> 16);
      } else if (kind == "tone") {
        v = static_cast<int16_t>(std::lround(12000 * std::sin(0.031 * f + c)));
      }  // "silence" stays zero
    }
  }
  return s;
}

TEST(PackedPcm, EverySignalUnpacksToExactlyItsSamples) {
  struct Case {
    const char* kind;
    size_t frames;
    int channels;
  };
  const Case cases[] = {
      {"silence", 3 * PackedPcm::kBlockFrames, 2},
      {"extremes", PackedPcm::kBlockFrames + 3, 2},
      {"noise", 2 * PackedPcm::kBlockFrames - 1, 2},
      {"tone", 5 * PackedPcm::kBlockFrames + 100, 2},
      {"tone", 1, 2},
      {"tone", 2, 1},
      {"noise", 1000, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + ", " + std::to_string(c.frames) + " frames, " +
                 std::to_string(c.channels) + " channels");
    const std::vector<int16_t> samples = Signal(c.kind, c.frames, c.channels);
    const PackedPcm packed = PackedPcm::Pack(samples, c.channels);
    ASSERT_TRUE(packed.WellFormed());
    EXPECT_EQ(packed.frames, c.frames);
    EXPECT_TRUE(packed.UnpackAll() == samples);
    // A block alone, as the mixer takes them.
    const size_t last = packed.blocks() - 1;
    std::vector<int16_t> block(packed.BlockFrames(last) * c.channels);
    ASSERT_TRUE(packed.Unpack(last, block.data()));
    EXPECT_TRUE(std::equal(block.begin(), block.end(), samples.begin() + last * PackedPcm::kBlockFrames * c.channels));
  }
}

TEST(PackedPcm, ATonePacksToUnderHalfAndSilenceToABitASample) {
  const size_t frames = 4 * PackedPcm::kBlockFrames;
  EXPECT_LT(PackedPcm::Pack(Signal("tone", frames, 2), 2).bytes.size(), frames * 4 / 2);
  EXPECT_LT(PackedPcm::Pack(Signal("silence", frames, 2), 2).bytes.size(), frames * 4 / 12);  // a bit a sample
}

TEST(PackedPcm, BytesThatAreNotABlockUnpackToNothing) {
  const std::vector<int16_t> samples = Signal("tone", 2 * PackedPcm::kBlockFrames, 2);
  const PackedPcm good = PackedPcm::Pack(samples, 2);
  std::vector<int16_t> out(PackedPcm::kBlockFrames * 2);

  PackedPcm cut = good;  // the first block's bytes end early
  cut.bytes.resize(cut.blockStarts[1] / 2);
  cut.blockStarts = {0, static_cast<uint32_t>(cut.bytes.size()), static_cast<uint32_t>(cut.bytes.size())};
  EXPECT_FALSE(cut.Unpack(0, out.data()));
  EXPECT_TRUE(cut.UnpackAll().empty());

  PackedPcm shuffled = good;  // offsets out of order
  std::swap(shuffled.blockStarts[0], shuffled.blockStarts[1]);
  EXPECT_FALSE(shuffled.WellFormed());
  EXPECT_TRUE(shuffled.UnpackAll().empty());

  PackedPcm miscounted = good;  // more frames than its blocks hold
  miscounted.frames += PackedPcm::kBlockFrames;
  EXPECT_FALSE(miscounted.WellFormed());

  EXPECT_FALSE(good.Unpack(good.blocks(), out.data())) << "no block past the end";
}

}  // namespace

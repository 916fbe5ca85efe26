#pragma once
// A sound held in memory as 16-bit PCM, or packed losslessly when it is long (the music),
// to be unpacked a block at a time as it plays. Clips are made by the synthesiser and
// shared by every source that plays them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/PackedPcm.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 2;              // interleaved
  std::vector<int16_t> samples;  // frames * channels values; empty when the clip is packed
  std::optional<PackedPcm> packed;

  size_t frames() const {
    if (packed) return packed->frames;
    return channels ? samples.size() / channels : 0;
  }
  float length() const { return sampleRate ? static_cast<float>(frames()) / sampleRate : 0.0f; }
  // Every sample, unpacked if need be: for tools and checks, not for playing.
  std::vector<int16_t> Pcm() const { return packed ? packed->UnpackAll() : samples; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine

#pragma once
// A sound held in memory as 16-bit PCM. Clips are made by the synthesiser at start-up and
// shared by every source that plays them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  int channels = 2;              // interleaved
  std::vector<int16_t> samples;  // frames * channels values

  size_t frames() const { return channels ? samples.size() / channels : 0; }
  float length() const { return sampleRate ? static_cast<float>(frames()) / sampleRate : 0.0f; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine

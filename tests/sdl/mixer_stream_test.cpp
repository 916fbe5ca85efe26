// A packed clip through the real mixer (SDL's dummy device, which runs the mixing thread and
// discards its output): what the device is fed is the clip's own samples, in order, across
// its blocks, round its loop's end and, for a one-shot, silence after it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/sdl/SdlAudio.h"

namespace {

using engine::PackedPcm;

struct Capture {
  std::mutex mutex;
  std::vector<int16_t> samples;
  static void PostMix(void* self, Uint8* stream, int bytes) {
    auto& c = *static_cast<Capture*>(self);
    std::lock_guard<std::mutex> lock(c.mutex);
    auto* s = reinterpret_cast<int16_t*>(stream);
    c.samples.insert(c.samples.end(), s, s + bytes / 2);
  }
};

class MixerStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    backend = std::make_unique<engine::sdl::MixerBackend>();
    backend->SetListener(1.0f, false);
    Mix_SetPostMix(&Capture::PostMix, &capture);
  }
  void TearDown() override {
    Mix_SetPostMix(nullptr, nullptr);
    backend.reset();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  // What the device was fed from the first sound on, once it holds `frames` frames of it.
  std::vector<int16_t> Heard(size_t frames) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give_up) {
      {
        std::lock_guard<std::mutex> lock(capture.mutex);
        auto first = std::find_if(capture.samples.begin(), capture.samples.end(), [](int16_t s) { return s != 0; });
        // Whole frames: the first sound may start on either channel.
        size_t at = static_cast<size_t>(first - capture.samples.begin()) / 2 * 2;
        if (first != capture.samples.end() && capture.samples.size() - at >= frames * 2)
          return std::vector<int16_t>(capture.samples.begin() + at, capture.samples.begin() + at + frames * 2);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the mixer fed too little";
    return {};
  }
  Capture capture;
  std::unique_ptr<engine::sdl::MixerBackend> backend;
};

// Two and a bit blocks that never repeat within the clip and never sound zero on the left,
// so the first sound heard is its first frame.
engine::AudioClipPtr PackedClip() {
  const size_t frames = 2 * PackedPcm::kBlockFrames + 777;
  std::vector<int16_t> samples(frames * 2);
  for (size_t f = 0; f < frames; ++f) {
    samples[2 * f] = static_cast<int16_t>(1 + (f * 7919) % 20000);
    samples[2 * f + 1] = static_cast<int16_t>(-static_cast<int>((f * 104729) % 30000));
  }
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "song";
  clip->sampleRate = 44100;
  clip->channels = 2;
  clip->packed = PackedPcm::Pack(samples, 2);
  return clip;
}

TEST_F(MixerStreamTest, ALoopPlaysItsSamplesInOrderRoundItsEnd) {
  const engine::AudioClipPtr clip = PackedClip();
  const std::vector<int16_t> samples = clip->Pcm();
  const size_t frames = clip->frames();
  backend->Play(1, clip, 1.0f, true);
  const std::vector<int16_t> heard = Heard(frames * 5 / 2);
  ASSERT_FALSE(heard.empty());
  size_t wrong = 0;
  for (size_t i = 0; i < heard.size(); ++i) wrong += heard[i] != samples[i % samples.size()];
  EXPECT_EQ(wrong, 0u) << "of " << heard.size() << " samples fed";
  EXPECT_EQ(backend->cachedClips(), 0u) << "a packed clip gets no chunk of its own";
}

TEST_F(MixerStreamTest, AOneShotPlaysOnceThenFallsSilent) {
  const engine::AudioClipPtr clip = PackedClip();
  const std::vector<int16_t> samples = clip->Pcm();
  backend->PlayOneShot(clip, 1.0f);
  const std::vector<int16_t> heard = Heard(clip->frames() * 2);
  ASSERT_FALSE(heard.empty());
  EXPECT_TRUE(std::equal(samples.begin(), samples.end(), heard.begin()));
  EXPECT_TRUE(std::all_of(heard.begin() + samples.size(), heard.end(), [](int16_t s) { return s == 0; }));
}

}  // namespace

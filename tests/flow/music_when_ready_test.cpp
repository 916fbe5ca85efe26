// Music whose clip is still being made when its scene starts: nothing plays meanwhile, and
// it starts rising from silence in the frame its clip is ready, or waits for its source to
// be live again (music is off in play scenes).
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "flow/MusicWhenReady.h"
#include "support/HeadlessGame.h"

namespace {

using engine::AudioClipPtr;

// Hears how each start was asked for: at once (0) or rising over that many seconds.
struct FadeBackend : engine::AudioBackend {
  std::vector<float>* fades;
  explicit FadeBackend(std::vector<float>* f) : fades(f) {}
  void Play(uint64_t, const AudioClipPtr&, float, bool) override { fades->push_back(0); }
  void PlayFadingIn(uint64_t, const AudioClipPtr&, float, bool, float seconds) override { fades->push_back(seconds); }
  void Pause(uint64_t) override {}
  void UnPause(uint64_t) override {}
  void Stop(uint64_t) override {}
  void SetVolume(uint64_t, float) override {}
  void PlayOneShot(const AudioClipPtr&, float) override {}
  void SetListener(float, bool) override {}
};

class MusicWhenReadyTest : public testing_support::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    engine::Audio::Reset();
    engine::Audio::SetBackend(std::make_unique<FadeBackend>(&fades));
    song->name = "song";
    song->samples.assign(1000, 0);
    auto* go = engine::CreateGameObject("Game");
    source = go->AddComponent<engine::AudioSource>();
    source->loop = true;
    source->playOnAwake = true;
    source->fadeInSeconds = 0.75f;
    go->AddComponent<MusicWhenReady>()->ready = [this] { return made ? AudioClipPtr(song) : nullptr; };
  }
  void TearDown() override {
    engine::Audio::SetBackend(nullptr);
    HeadlessGame::TearDown();
  }
  std::vector<float> fades;
  std::shared_ptr<engine::AudioClip> song = std::make_shared<engine::AudioClip>();
  engine::AudioSource* source = nullptr;
  bool made = false;
};

TEST_F(MusicWhenReadyTest, StartsRisingInTheFrameItsClipIsReady) {
  Step(5);
  EXPECT_TRUE(fades.empty()) << "nothing plays while the clip is being made";
  EXPECT_FALSE(source->isPlaying());
  made = true;
  Step();
  EXPECT_EQ(source->clip, song);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(fades, std::vector<float>{0.75f});
  Step(5);
  EXPECT_EQ(fades.size(), 1u) << "started once";
}

TEST_F(MusicWhenReadyTest, ASourceSwitchedOffTakesTheClipAndStartsWhenSwitchedOnAgain) {
  Step();
  source->SetEnabled(false);
  made = true;
  Step(3);
  EXPECT_EQ(source->clip, song);
  EXPECT_TRUE(fades.empty());
  source->SetEnabled(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(fades, std::vector<float>{0.75f}) << "and rises from silence then too";
}

}  // namespace

// Audio sources and the listener on real objects: what the backend is told, what is
// recorded, and at which frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "support/HeadlessGame.h"

using namespace engine;

namespace {

using Kind = AudioEvent::Kind;

// Builds a silent mono clip. With one channel the sample count is seconds times the clip's own
// rate, so the length comes from the data itself, and the real-time test below depends on it.
AudioClipPtr Clip(const std::string& name, float seconds = 1.0f) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->channels = 1;
  c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 0);
  return c;
}

class AudioTest : public testing_support::HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    // Tests read events by absolute index and total count, so each one has to begin with an empty
    // recording.
    Audio::Reset();
  }
  void TearDown() override {
    // The backend goes before the base teardown: SpyBackend writes through a pointer to a vector
    // local to the test body, which is already destroyed when TearDown runs.
    Audio::SetBackend(nullptr);
    HeadlessGame::TearDown();
  }
  // Reduces the recording to its kinds in order, so one comparison catches a missing, extra or
  // misplaced event.
  static std::vector<Kind> Kinds() {
    std::vector<Kind> out;
    for (const auto& e : Audio::events()) out.push_back(e.kind);
    return out;
  }
};

TEST_F(AudioTest, SourceRecordsPlayPauseUnpauseAndStopWithTheirFrames) {
  auto* go = CreateGameObject("Music");
  auto* src = go->AddComponent<AudioSource>();
  src->clip = Clip("song", 60);
  src->loop = true;
  src->SetVolume(0.2f);
  EXPECT_TRUE(Audio::events().empty());  // a volume change on a silent source is nothing to tell

  // A Step advances the frame by one: Play falls on frame 1, Pause on 2, and UnPause and Stop
  // share frame 3.
  Step();
  src->Play();
  Step();
  src->Pause();
  src->Pause();  // already paused: nothing more
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(src->isPaused());
  Step();
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());
  src->Stop();
  // Must be an ASSERT, since the lines below index into the events. The second Pause has to leave
  // no entry.
  ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::Play, Kind::Pause, Kind::UnPause, Kind::Stop}));
  const auto& ev = Audio::events();
  EXPECT_EQ(ev[0].clip, "song");
  EXPECT_FLOAT_EQ(ev[0].volume, 0.2f);
  EXPECT_EQ(ev[0].source, src->instanceId());
  EXPECT_EQ(ev[0].frame, 1u);
  EXPECT_EQ(ev[1].frame, 2u);
  EXPECT_EQ(ev[2].frame, 3u);
  src->UnPause();  // stopped: nothing to resume
  EXPECT_EQ(Audio::events().size(), 4u);
}

TEST_F(AudioTest, OneShotsCarrySourceVolumeTimesTheirScale) {
  auto* src = CreateGameObject("Panel")->AddComponent<AudioSource>();
  src->SetVolume(0.5f);
  auto coin = Clip("coin", 0.1f);
  src->PlayOneShot(coin, 0.2f);
  src->PlayOneShot(coin, 0.2f);
  AudioSource::PlayClipAtPoint(Clip("win"), Vector3::zero(), 0.8f);
  src->PlayOneShot(nullptr);  // nothing to play
  EXPECT_EQ(Audio::CountOneShots("coin"), 2);
  EXPECT_EQ(Audio::CountOneShots("win"), 1);
  // Source volume 0.5 times scale 0.2 gives 0.1. PlayClipAtPoint has no source to multiply by, so
  // its 0.8 arrives unchanged, with source id 0.
  EXPECT_FLOAT_EQ(Audio::events()[0].volume, 0.1f);
  EXPECT_EQ(Audio::events()[0].source, src->instanceId());
  EXPECT_FLOAT_EQ(Audio::events()[2].volume, 0.8f);
  EXPECT_EQ(Audio::events()[2].source, 0u);
  EXPECT_FALSE(src->isPlaying());  // one-shots leave the source's own clip alone
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
  auto* go = CreateGameObject("Game");
  auto* src = go->AddComponent<AudioSource>();
  // Switched off during setup so that the later enabling finds both clip and playOnAwake already
  // set.
  src->SetEnabled(false);
  src->clip = Clip("menu");
  src->playOnAwake = true;
  src->loop = true;
  EXPECT_TRUE(Audio::events().empty());
  src->SetEnabled(true);
  EXPECT_TRUE(src->isPlaying());
  // Deactivating the object must stop the source just as a direct Stop would, and be recorded as
  // one.
  go->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Play, Kind::Stop}));
}

TEST_F(AudioTest, ClipThatDoesNotLoopStopsPlayingAfterItsLengthInRealTime) {
  auto* src = CreateGameObject("Jingle")->AddComponent<AudioSource>();
  src->clip = Clip("jingle", 0.5f);
  src->Play();
  // With scaled time frozen, a source that counted it would never reach its end and the last check
  // would fail.
  Time::timeScale = 0;  // audio runs in real time
  Step(20);
  EXPECT_TRUE(src->isPlaying());
  src->Pause();
  Step(60);  // paused time does not count
  src->UnPause();
  // 20 frames before the pause and 9 after make 29 that count, still short of half a second; two
  // more make 31 and pass it. Counting the 60 paused frames would end the clip too early.
  Step(9);
  EXPECT_TRUE(src->isPlaying());
  Step(2);
  EXPECT_FALSE(src->isPlaying());
}

// A stand-in for the mixer: it sees the same calls the recording shows.
struct SpyBackend : AudioBackend {
  // Not owned; the vector must outlive the backend's last call.
  std::vector<std::string>* calls;
  explicit SpyBackend(std::vector<std::string>* c) : calls(c) {}
  void Play(uint64_t, const AudioClipPtr& clip, float volume, bool loop) override {
    calls->push_back("play " + clip->name + " " + std::to_string(volume) + (loop ? " loop" : ""));
  }
  void Pause(uint64_t) override { calls->push_back("pause"); }
  void UnPause(uint64_t) override { calls->push_back("unpause"); }
  void Stop(uint64_t) override { calls->push_back("stop"); }
  void SetVolume(uint64_t, float v) override { calls->push_back("volume " + std::to_string(v)); }
  void PlayOneShot(const AudioClipPtr& clip, float v) override {
    calls->push_back("shot " + clip->name + " " + std::to_string(v));
  }
  void SetListener(float v, bool paused) override {
    calls->push_back("listener " + std::to_string(v) + (paused ? " paused" : ""));
  }
};

TEST_F(AudioTest, InstalledBackendIsToldEverythingAndTheRecordingGoesOn) {
  std::vector<std::string> calls;
  // Installing a backend tells it the current listener state at once, hence the leading "listener
  // 1.000000". That call is not an event, so the recording starts with Play.
  Audio::SetBackend(std::make_unique<SpyBackend>(&calls));
  auto* src = CreateGameObject("Music")->AddComponent<AudioSource>();
  src->clip = Clip("song");
  src->loop = true;
  src->Play();
  src->SetVolume(0.25f);
  // 0.25 times 2.0 reaches the backend as 0.5: a scale above 1 is allowed.
  src->PlayOneShot(Clip("pop"), 2.0f);
  AudioListener::SetVolume(0);
  // Pausing sends volume and flag together, so the volume of 0 is repeated.
  AudioListener::SetPause(true);
  EXPECT_EQ(AudioListener::volume(), 0);
  EXPECT_TRUE(AudioListener::pause());
  std::vector<std::string> expected = {"listener 1.000000",          "play song 1.000000 loop", "volume 0.250000",
                                       "shot pop 0.500000",          "listener 0.000000",
                                       "listener 0.000000 paused"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Play, Kind::Volume, Kind::OneShot, Kind::ListenerVolume,
                                        Kind::ListenerPause}));
  EXPECT_EQ(Audio::Count(Kind::Play, src->instanceId()), 1);
}

}  // namespace

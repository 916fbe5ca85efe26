/*
 * Sources, one-shots and the listener share one process-wide state here: a backend, an event log,
 * the listener's settings and two group volumes. A change that goes ahead updates the fields
 * first, then is logged, then goes to the backend, which knows a source just by its instance id.
 * The backend never reports back, so whether a clip has ended is worked out from the clock.
 * Nothing locks the state.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// The headless backend: plays nothing. What was asked for is recorded by Audio itself,
// whichever backend is installed, so tests and headless runs can assert it.
class RecorderBackend : public AudioBackend {
 public:
  // PlayFadingIn is left to the base class, which forwards to Play, so a fade is silent here too.
  void Play(uint64_t, const AudioClipPtr&, float, bool) override {}
  void Pause(uint64_t) override {}
  void UnPause(uint64_t) override {}
  void Stop(uint64_t) override {}
  void SetVolume(uint64_t, float) override {}
  void PlayOneShot(const AudioClipPtr&, float) override {}
  void SetListener(float, bool) override {}
};

struct AudioState {
  std::unique_ptr<AudioBackend> backend = std::make_unique<RecorderBackend>();
  std::vector<AudioEvent> events;
  float listenerVolume = 1.0f;
  bool listenerPaused = false;
  float musicVolume = 1.0f, effectsVolume = 1.0f;
};
// Built on first use, so it does not depend on the order in which other files' statics are set up.
AudioState& A() {
  static AudioState s;
  return s;
}

void Record(AudioEvent::Kind kind, const AudioClipPtr& clip, float volume, uint64_t source) {
  auto& ev = A().events;
  // At 65536 events the oldest 32768 go, and the new one makes 32769. This shifts the vector that
  // events() hands out by reference, so hold no iterators into it across audio calls.
  if (ev.size() >= Audio::kMaxEvents) ev.erase(ev.begin(), ev.begin() + ev.size() / 2);
  ev.push_back(AudioEvent{kind, clip ? clip->name : std::string(), volume, source, Time::frameCount});
}

// NaN is caught first because std::clamp would pass it through, and as NaN never equals itself the
// setters' "unchanged" tests would then fail on every call.
float Clamp01OrZero(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// ---------------------------------------------------------------------------------------
// AudioSource

float AudioSource::effectiveVolume() const { return volume_ * (loop ? A().musicVolume : A().effectsVolume); }

void AudioSource::SetVolume(float v) {
  v = Clamp01OrZero(v);
  if (v == volume_) return;
  volume_ = v;
  // A paused source is told as well; one that is stopped just keeps the value for its next Play.
  if (playing_) {
    Record(AudioEvent::Kind::Volume, clip, effectiveVolume(), instanceId());
    Audio::backend().SetVolume(instanceId(), effectiveVolume());
  }
}

bool AudioSource::isPlaying() const {
  if (!playing_ || paused_) return false;
  if (loop || !clip || clip->length() <= 0) return true;  // a clip of unknown length plays on
  // With a 3 s clip, 1.2 s banked by a pause and 1 s since resuming, 2.2 < 3 still plays. playing_
  // stays true after the clip runs out, so a later Stop is still logged and sent.
  return playedSeconds_ + (Time::unscaledTime - resumedAt_) < clip->length();
}

// Restarts from the beginning even when already playing or paused. The backend learns of `loop`
// here, at the start.
void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  playedSeconds_ = 0;
  resumedAt_ = Time::unscaledTime;
  Record(AudioEvent::Kind::Play, clip, effectiveVolume(), instanceId());
  Audio::backend().Play(instanceId(), clip, effectiveVolume(), loop);
}

void AudioSource::PlayFadingIn(float seconds) {
  if (!clip) return;
  // Written as a negation so that NaN, like zero or a negative time, falls back to a plain Play.
  if (!(seconds > 0)) {
    Play();
    return;
  }
  playing_ = true;
  paused_ = false;
  playedSeconds_ = 0;
  resumedAt_ = Time::unscaledTime;
  // Logged as an ordinary Play at the full target volume.
  Record(AudioEvent::Kind::Play, clip, effectiveVolume(), instanceId());
  Audio::backend().PlayFadingIn(instanceId(), clip, effectiveVolume(), loop, seconds);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  // Banks the stretch since the last start; UnPause then resets resumedAt_, so the paused time is
  // not counted.
  playedSeconds_ += Time::unscaledTime - resumedAt_;
  Record(AudioEvent::Kind::Pause, clip, volume_, instanceId());
  Audio::backend().Pause(instanceId());
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  resumedAt_ = Time::unscaledTime;
  Record(AudioEvent::Kind::UnPause, clip, volume_, instanceId());
  Audio::backend().UnPause(instanceId());
}

void AudioSource::Stop() {
  // Lets OnDisable and OnDestroy both call this while just one Stop is logged.
  if (!playing_) return;
  playing_ = false;
  paused_ = false;
  Record(AudioEvent::Kind::Stop, clip, volume_, instanceId());
  Audio::backend().Stop(instanceId());
}

// Leaves the source's play state alone and uses the effects volume even on a looping source. The
// scale has no upper limit: 0.5 * 0.8 * 3 gives 1.2.
void AudioSource::PlayOneShot(const AudioClipPtr& shot, float volumeScale) {
  if (!shot) return;
  float v = volume_ * A().effectsVolume * std::max(0.0f, std::isnan(volumeScale) ? 0.0f : volumeScale);
  Record(AudioEvent::Kind::OneShot, shot, v, instanceId());
  Audio::backend().PlayOneShot(shot, v);
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& shot, Vector3, float volume) {
  if (!shot) return;
  // A 2D game: every sound is heard at full presence wherever it plays.
  float v = A().effectsVolume * std::max(0.0f, std::isnan(volume) ? 0.0f : volume);
  Record(AudioEvent::Kind::OneShot, shot, v, 0);
  Audio::backend().PlayOneShot(shot, v);
}

void AudioSource::OnEnable() {
  // Enabling again starts the clip over, since OnDisable stopped it.
  if (playOnAwake) PlayFadingIn(fadeInSeconds);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

// ---------------------------------------------------------------------------------------
// AudioListener

float AudioListener::volume() { return A().listenerVolume; }

void AudioListener::SetVolume(float v) {
  v = Clamp01OrZero(v);
  A().listenerVolume = v;
  Record(AudioEvent::Kind::ListenerVolume, nullptr, v, 0);
  // The backend takes volume and pause as a pair, so the unchanged one is sent along.
  Audio::backend().SetListener(v, A().listenerPaused);
}

bool AudioListener::pause() { return A().listenerPaused; }

void AudioListener::SetPause(bool paused) {
  A().listenerPaused = paused;
  Record(AudioEvent::Kind::ListenerPause, nullptr, paused ? 1.0f : 0.0f, 0);
  Audio::backend().SetListener(A().listenerVolume, paused);
}

// ---------------------------------------------------------------------------------------
// Audio


float AudioListener::musicVolume() { return A().musicVolume; }
float AudioListener::effectsVolume() { return A().effectsVolume; }

void AudioListener::SetMusicVolume(float v) {
  v = Clamp01OrZero(v);
  if (A().musicVolume == v) return;
  // Stored before the loop because effectiveVolume() reads it.
  A().musicVolume = v;
  for (AudioSource* s : FindAll<AudioSource>())
    if (s->playing_ && s->loop) {
      Record(AudioEvent::Kind::Volume, s->clip, s->effectiveVolume(), s->instanceId());
      Audio::backend().SetVolume(s->instanceId(), s->effectiveVolume());
    }
}

void AudioListener::SetEffectsVolume(float v) {
  v = Clamp01OrZero(v);
  if (A().effectsVolume == v) return;
  A().effectsVolume = v;
  for (AudioSource* s : FindAll<AudioSource>())
    if (s->playing_ && !s->loop) {
      Record(AudioEvent::Kind::Volume, s->clip, s->effectiveVolume(), s->instanceId());
      Audio::backend().SetVolume(s->instanceId(), s->effectiveVolume());
    }
}

AudioBackend& Audio::backend() { return *A().backend; }

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  AudioState& s = A();
  // Null brings the recorder back, so backend() can always dereference.
  s.backend = backend ? std::move(backend) : std::make_unique<RecorderBackend>();
  s.backend->SetListener(s.listenerVolume, s.listenerPaused);
}

const std::vector<AudioEvent>& Audio::events() { return A().events; }

// The storage goes too: a long session's record can run to megabytes, and a clear that kept
// them would hold them for the rest of the process.
void Audio::ClearEvents() { std::vector<AudioEvent>().swap(A().events); }

void Audio::Reset() {
  AudioState& s = A();
  ClearEvents();
  s.listenerVolume = 1.0f;
  s.listenerPaused = false;
  s.musicVolume = s.effectsVolume = 1.0f;
  // Goes straight to the backend, not through AudioListener, so the log stays empty.
  s.backend->SetListener(1.0f, false);
}

int Audio::CountOneShots(const std::string& clipName) {
  return static_cast<int>(std::count_if(A().events.begin(), A().events.end(), [&](const AudioEvent& e) {
    return e.kind == AudioEvent::Kind::OneShot && e.clip == clipName;
  }));
}

// Since 0 means every source, one-shots played at a point cannot be counted apart this way.
int Audio::Count(AudioEvent::Kind kind, uint64_t source) {
  return static_cast<int>(std::count_if(A().events.begin(), A().events.end(), [&](const AudioEvent& e) {
    return e.kind == kind && (source == 0 || e.source == source);
  }));
}

namespace detail {
void RegisterAudioSystems(Engine& engine) {
  engine.AddSystem(Engine::Phase::Reset, [](float) { Audio::Reset(); });
}
}  // namespace detail

}  // namespace engine

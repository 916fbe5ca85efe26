#pragma once
// Audio sources, one-shots and the global listener. A backend plays them: SDL_mixer in
// the window build; headless runs record what played so tests can assert it.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume() const { return volume_; }
  void SetVolume(float v);
  bool loop = false;
  bool playOnAwake = false;  // play when the component becomes enabled
  // Seconds that play rises from silence when it starts on its own (playOnAwake, a clip that
  // comes late): music that starts while the player listens.
  float fadeInSeconds = 0;
  // Playing and not paused; a clip that does not loop stops playing once its length has
  // passed in real time.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }

  void Play();
  // Play, rising from silence over that many seconds: for music that starts while the
  // player listens (a loop's first sample is seldom zero, and a cold start there clicks).
  void PlayFadingIn(float seconds);
  void Pause();
  void UnPause();
  void Stop();
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  static void PlayClipAtPoint(const AudioClipPtr& clip, Vector3 position, float volume = 1.0f);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioListener;
  // The volume the backend plays at: the source's own under its group's (a looping source
  // is music, anything else an effect).
  float effectiveVolume() const;
  float volume_ = 1.0f;
  bool playing_ = false, paused_ = false;
  float playedSeconds_ = 0;  // real seconds played before the last pause
  float resumedAt_ = 0;      // Time::unscaledTime when play last (re)started
};

class AudioListener {
 public:
  static float volume();
  static void SetVolume(float v);
  static bool pause();
  static void SetPause(bool paused);
  // Two groups under the listener's volume, for the player's mix: music (looping sources)
  // and effects (one-shots and everything else). 0..1, 1 at start; a change reaches the
  // sources already playing.
  static float musicVolume();
  static void SetMusicVolume(float v);
  static float effectsVolume();
  static void SetEffectsVolume(float v);
};

// What the backend is told. The headless backend keeps these for tests.
struct AudioEvent {
  enum class Kind { Play, Pause, UnPause, Stop, OneShot, Volume, ListenerVolume, ListenerPause } kind;
  std::string clip;       // clip name ("" when none)
  float volume = 1.0f;    // effective volume for plays and one-shots
  uint64_t source = 0;    // instance id of the source (0 for one-shots at a point)
  uint64_t frame = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Play(uint64_t source, const AudioClipPtr& clip, float volume, bool loop) = 0;
  // Play with the sound rising from silence to `volume` over `seconds`; a backend that
  // cannot fade plays at once.
  virtual void PlayFadingIn(uint64_t source, const AudioClipPtr& clip, float volume, bool loop, float seconds) {
    (void)seconds;
    Play(source, clip, volume, loop);
  }
  virtual void Pause(uint64_t source) = 0;
  virtual void UnPause(uint64_t source) = 0;
  virtual void Stop(uint64_t source) = 0;
  virtual void SetVolume(uint64_t source, float volume) = 0;
  virtual void PlayOneShot(const AudioClipPtr& clip, float volume) = 0;
  virtual void SetListener(float volume, bool paused) = 0;
};

class Audio {
 public:
  static constexpr size_t kMaxEvents = 1 << 16;
  // The backend in use; the recorder when none is installed.
  static AudioBackend& backend();
  static void SetBackend(std::unique_ptr<AudioBackend> backend);
  // Every event of this process (the recording is kept whichever backend plays; a run that
  // piles up more than kMaxEvents drops its oldest half).
  static const std::vector<AudioEvent>& events();
  static void ClearEvents();
  // Clears the events and puts the listener back to full volume, unpaused (a fresh process
  // for audio; the installed backend stays). Engine::Reset calls it.
  static void Reset();
  static int CountOneShots(const std::string& clipName);
  // Events of a kind, from one source (instance id) or from all when source is 0.
  static int Count(AudioEvent::Kind kind, uint64_t source = 0);
};

}  // namespace engine

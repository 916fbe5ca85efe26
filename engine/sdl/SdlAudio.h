#pragma once
// Sound through SDL2_mixer: sources (music and other looping or stoppable sounds) on one
// group of channels, fire-and-forget one-shots on another, the listener as master volume
// and pause. Each clip becomes a Mix_Chunk once; a clip already in the device's format is
// played from its own samples without a copy. A packed clip (the music) is unpacked as the
// mixer reaches it, a block at a time, and never held whole. Needs an opened mixer
// (Mix_OpenAudio).
#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine::sdl {

class MixerBackend : public AudioBackend {
 public:
  static constexpr int kSourceChannels = 8;    // music and sounds a source can pause or stop
  static constexpr int kOneShotChannels = 16;  // hits, jumps, coins: many may overlap
  static constexpr int kSourceGroup = 1, kOneShotGroup = 2;

  MixerBackend();
  ~MixerBackend() override;

  void Play(uint64_t source, const AudioClipPtr& clip, float volume, bool loop) override;
  void PlayFadingIn(uint64_t source, const AudioClipPtr& clip, float volume, bool loop, float seconds) override;
  void Pause(uint64_t source) override;
  void UnPause(uint64_t source) override;
  void Stop(uint64_t source) override;
  void SetVolume(uint64_t source, float volume) override;
  void PlayOneShot(const AudioClipPtr& clip, float volume) override;
  void SetListener(float volume, bool paused) override;

  size_t cachedClips() const { return chunks_.size(); }

 private:
  struct Chunk {
    AudioClipPtr clip;            // keeps the samples a quick-loaded chunk points into
    Mix_Chunk* chunk = nullptr;
    Uint8* converted = nullptr;   // SDL_malloc'd samples when the clip needed converting
  };
  // A rise from silence on one channel, applied to the clip's samples before the channel's
  // volume (so a volume change during it still lands). The mixer's thread advances it.
  struct Fade {
    int totalFrames = 0;
    int doneFrames = 0;
    int channels = 2;
  };
  static void RampEffect(int channel, void* stream, int bytes, void* fade);
  // A packed clip playing on one channel: the channel plays a short silent chunk over and
  // over, and this effect, run first, writes the clip's next samples into what it mixes
  // (so the channel's volume, pause and fade apply as to any chunk). The mixer's thread
  // advances it; a pause stops the mixer calling it, so play resumes where it paused.
  struct Stream {
    AudioClipPtr clip;
    bool loop = false;
    size_t frame = 0;                  // the next frame to play
    size_t block = SIZE_MAX;           // the block held in `samples`
    std::vector<int16_t> samples;      // one block, unpacked
  };
  static void StreamEffect(int channel, void* stream, int bytes, void* data);
  // Plays packed clips straight from their blocks when the device takes the clip's own
  // format; otherwise a packed clip is unpacked whole and converted like any other.
  bool Streams(const AudioClip& clip) const;
  // Puts the stream effect on a halted channel about to play `clip`; false for a clip that
  // plays from a chunk of its own.
  bool BeginStream(int channel, const AudioClipPtr& clip, bool loop);
  // Mix_PlayChannel's loops for the clip.
  int Repeats(const AudioClipPtr& clip, bool loop, bool streaming) const;
  struct Playing {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
    bool paused = false;
  };
  Mix_Chunk* ChunkFor(const AudioClipPtr& clip);
  void Start(uint64_t source, const AudioClipPtr& clip, float volume, bool loop, float fadeSeconds);
  int FreeChannel(int group);
  // The channel still plays what this source started (a channel is reused once it ends).
  bool Owns(const Playing& p) const;

  std::unordered_map<const AudioClip*, Chunk> chunks_;
  std::unordered_map<uint64_t, Playing> sources_;
  std::vector<uint64_t> channelOwner_;  // source id per channel, 0 for none
  std::vector<Fade> fades_;  // per channel; the mixer reads one only while its effect is on
  std::vector<Stream> streams_;  // per channel, likewise
  std::vector<int16_t> silence_;
  Mix_Chunk* silentChunk_ = nullptr;
  bool listenerPaused_ = false;
};

}  // namespace engine::sdl

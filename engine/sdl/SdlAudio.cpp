#include "engine/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app/Application.h"

namespace engine::sdl {

namespace {
int MixVolume(float v) {
  if (!(v > 0)) return 0;
  return std::min(MIX_MAX_VOLUME, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}
}  // namespace

MixerBackend::MixerBackend() {
  const int total = kSourceChannels + kOneShotChannels;
  Mix_AllocateChannels(total);
  Mix_GroupChannels(0, kSourceChannels - 1, kSourceGroup);
  Mix_GroupChannels(kSourceChannels, total - 1, kOneShotGroup);
  channelOwner_.assign(total, 0);
  fades_.assign(total, Fade{});
  streams_.resize(total);
}

MixerBackend::~MixerBackend() {
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : chunks_) {
    Mix_FreeChunk(c.chunk);
    if (c.converted) SDL_free(c.converted);
  }
  if (silentChunk_) Mix_FreeChunk(silentChunk_);
}

bool MixerBackend::Streams(const AudioClip& clip) const {
  int freq = 0, channels = 0;
  Uint16 format = 0;
  return clip.packed && Mix_QuerySpec(&freq, &format, &channels) && freq == clip.sampleRate &&
         channels == clip.channels && format == AUDIO_S16SYS;
}

void MixerBackend::StreamEffect(int, void* stream, int bytes, void* data) {
  Stream& s = *static_cast<Stream*>(data);
  const PackedPcm& packed = *s.clip->packed;
  const int channels = packed.channels;
  auto* out = static_cast<int16_t*>(stream);
  size_t frames = static_cast<size_t>(bytes) / sizeof(int16_t) / channels;
  while (frames > 0) {
    if (s.frame >= packed.frames) {
      if (!s.loop) {
        std::fill(out, out + frames * channels, int16_t{0});
        return;
      }
      s.frame = 0;
    }
    const size_t block = s.frame / PackedPcm::kBlockFrames;
    if (block != s.block) {
      s.samples.resize(static_cast<size_t>(PackedPcm::kBlockFrames) * channels);
      // A block that does not unpack plays as silence rather than as noise.
      if (!packed.Unpack(block, s.samples.data())) std::fill(s.samples.begin(), s.samples.end(), int16_t{0});
      s.block = block;
    }
    const size_t at = s.frame - block * PackedPcm::kBlockFrames;
    const size_t run = std::min(frames, packed.BlockFrames(block) - at);
    std::copy_n(s.samples.data() + at * channels, run * channels, out);
    out += run * channels;
    frames -= run;
    s.frame += run;
  }
}

Mix_Chunk* MixerBackend::ChunkFor(const AudioClipPtr& clip) {
  if (!clip || clip->frames() == 0 || clip->channels <= 0 || clip->sampleRate <= 0) return nullptr;
  if (Streams(*clip)) {
    if (!silentChunk_) {
      // About 23 ms of silence at a time: long enough that the mixer asks for whole buffers.
      silence_.assign(1024 * static_cast<size_t>(clip->channels), 0);
      silentChunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()),
                                       static_cast<Uint32>(silence_.size() * sizeof(int16_t)));
    }
    return silentChunk_;
  }
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&freq, &format, &channels)) return nullptr;
  Chunk c;
  c.clip = clip;
  AudioClipPtr whole = clip;
  if (clip->packed) {  // a device of another format: this clip is converted whole, like the effects
    auto unpacked = std::make_shared<AudioClip>();
    unpacked->name = clip->name;
    unpacked->sampleRate = clip->sampleRate;
    unpacked->channels = clip->channels;
    unpacked->samples = clip->packed->UnpackAll();
    if (unpacked->samples.empty()) return nullptr;
    whole = unpacked;
  }
  const Uint32 bytes = static_cast<Uint32>(whole->samples.size() * sizeof(int16_t));
  // The mixer only reads a quick-loaded chunk; the clip owns the samples and outlives it.
  auto* samples = reinterpret_cast<Uint8*>(const_cast<int16_t*>(whole->samples.data()));
  if (freq == clip->sampleRate && channels == clip->channels && format == AUDIO_S16SYS) {
    c.clip = whole;
    c.chunk = Mix_QuickLoad_RAW(samples, bytes);
  } else {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate, format,
                          static_cast<Uint8>(channels), freq) < 0) {
      Debug::LogWarning("audio: cannot convert " + clip->name + ": " + SDL_GetError());
      return nullptr;
    }
    cvt.len = static_cast<int>(bytes);
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(bytes) * cvt.len_mult));
    if (!cvt.buf) return nullptr;
    std::memcpy(cvt.buf, samples, bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
      SDL_free(cvt.buf);
      return nullptr;
    }
    c.converted = cvt.buf;
    c.chunk = Mix_QuickLoad_RAW(cvt.buf, cvt.needed ? static_cast<Uint32>(cvt.len_cvt) : bytes);
  }
  if (!c.chunk) {
    if (c.converted) SDL_free(c.converted);
    return nullptr;
  }
  chunks_[clip.get()] = c;
  return c.chunk;
}

int MixerBackend::FreeChannel(int group) {
  int ch = Mix_GroupAvailable(group);
  if (ch < 0) ch = Mix_GroupOldest(group);  // all busy: the longest-playing one gives way
  if (ch < 0) return -1;
  Mix_HaltChannel(ch);
  if (ch < static_cast<int>(channelOwner_.size())) {
    if (uint64_t owner = channelOwner_[ch]) sources_.erase(owner);
    channelOwner_[ch] = 0;
  }
  return ch;
}

bool MixerBackend::Owns(const Playing& p) const {
  return p.channel >= 0 && Mix_GetChunk(p.channel) == p.chunk && Mix_Playing(p.channel);
}

void MixerBackend::Play(uint64_t source, const AudioClipPtr& clip, float volume, bool loop) {
  Start(source, clip, volume, loop, 0);
}

void MixerBackend::RampEffect(int, void* stream, int bytes, void* data) {
  Fade& fade = *static_cast<Fade*>(data);
  if (fade.doneFrames >= fade.totalFrames) return;
  auto* samples = static_cast<int16_t*>(stream);
  const int frames = bytes / static_cast<int>(sizeof(int16_t)) / fade.channels;
  for (int i = 0; i < frames && fade.doneFrames < fade.totalFrames; ++i, ++fade.doneFrames) {
    // Smoothstep: the rise starts and ends with zero slope, so neither end is heard as an edge.
    const float t = static_cast<float>(fade.doneFrames) / static_cast<float>(fade.totalFrames);
    const float gain = t * t * (3.0f - 2.0f * t);
    for (int c = 0; c < fade.channels; ++c) {
      int16_t& s = samples[i * fade.channels + c];
      s = static_cast<int16_t>(std::lround(s * gain));
    }
  }
}

void MixerBackend::PlayFadingIn(uint64_t source, const AudioClipPtr& clip, float volume, bool loop, float seconds) {
  Start(source, clip, volume, loop, seconds);
}

void MixerBackend::Start(uint64_t source, const AudioClipPtr& clip, float volume, bool loop, float fadeSeconds) {
  Stop(source);
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  int ch = FreeChannel(kSourceGroup);
  if (ch < 0) return;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  // The ramp goes on the idle channel before the sound does, so the very first buffer the
  // mixer makes of it is already faded; the mixer drops a channel's effects when it halts.
  // Samples in another format than the one asked for play at once.
  const bool streaming = BeginStream(ch, clip, loop);
  bool fading = fadeSeconds > 0 && Mix_QuerySpec(&freq, &format, &channels) && format == AUDIO_S16SYS && channels > 0;
  if (fading) {
    Fade& fade = fades_[ch];
    fade = Fade{std::max(1, static_cast<int>(std::lround(fadeSeconds * freq))), 0, channels};
    fading = Mix_RegisterEffect(ch, RampEffect, nullptr, &fade) != 0;
  }
  Mix_Volume(ch, MixVolume(volume));
  if (Mix_PlayChannel(ch, chunk, Repeats(clip, loop, streaming)) < 0) {
    // Or the next sound on this channel would rise too, or play this clip's samples.
    if (fading || streaming) Mix_UnregisterAllEffects(ch);
    return;
  }
  // Music started while the listener is paused waits for the listener.
  if (listenerPaused_) Mix_Pause(ch);
  sources_[source] = Playing{ch, chunk, false};
  channelOwner_[ch] = source;
}

void MixerBackend::Pause(uint64_t source) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  it->second.paused = true;
  if (Owns(it->second)) Mix_Pause(it->second.channel);
}

void MixerBackend::UnPause(uint64_t source) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  it->second.paused = false;
  if (!listenerPaused_ && Owns(it->second)) Mix_Resume(it->second.channel);
}

void MixerBackend::Stop(uint64_t source) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  if (Owns(it->second)) Mix_HaltChannel(it->second.channel);
  if (channelOwner_[it->second.channel] == source) channelOwner_[it->second.channel] = 0;
  sources_.erase(it);
}

void MixerBackend::SetVolume(uint64_t source, float volume) {
  auto it = sources_.find(source);
  if (it != sources_.end() && Owns(it->second)) Mix_Volume(it->second.channel, MixVolume(volume));
}

void MixerBackend::PlayOneShot(const AudioClipPtr& clip, float volume) {
  // A paused listener drops one-shots: a hit heard late, after the resume, would be wrong.
  if (listenerPaused_) return;
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  int ch = FreeChannel(kOneShotGroup);
  if (ch < 0) return;
  Mix_Volume(ch, MixVolume(volume));
  const bool streaming = BeginStream(ch, clip, false);
  if (Mix_PlayChannel(ch, chunk, Repeats(clip, false, streaming)) < 0 && streaming) Mix_UnregisterAllEffects(ch);
}

bool MixerBackend::BeginStream(int ch, const AudioClipPtr& clip, bool loop) {
  if (!Streams(*clip)) return false;
  // The channel is halted (so its effects are gone): the mixer's thread cannot be reading
  // this stream until the effect is registered again.
  Stream& s = streams_[ch];
  s.clip = clip;
  s.loop = loop;
  s.frame = 0;
  s.block = SIZE_MAX;
  return Mix_RegisterEffect(ch, StreamEffect, nullptr, &s) != 0;
}

int MixerBackend::Repeats(const AudioClipPtr& clip, bool loop, bool streaming) const {
  if (loop) return -1;
  if (!streaming) return 0;
  // The silent chunk, as often as covers the clip; the effect writes silence after its end.
  const size_t chunkFrames = silence_.size() / clip->channels;
  return static_cast<int>((clip->frames() + chunkFrames - 1) / chunkFrames) - 1;
}

void MixerBackend::SetListener(float volume, bool paused) {
  Mix_MasterVolume(MixVolume(volume));
  if (paused == listenerPaused_) return;
  listenerPaused_ = paused;
  if (paused) {
    Mix_Pause(-1);
    return;
  }
  Mix_Resume(-1);
  for (auto& [id, p] : sources_)  // sources paused on their own stay paused
    if (p.paused && Owns(p)) Mix_Pause(p.channel);
}

}  // namespace engine::sdl

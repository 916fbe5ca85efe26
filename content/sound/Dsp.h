#pragma once
// The synthesiser's building blocks: oscillators, envelopes, filters, noise, reverb, echo and
// the final conversion to 16-bit PCM. Everything is deterministic (no global state, no
// clocks), so the same build renders the same bytes every time.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Scratch.h"

namespace content::sound {

constexpr int kSampleRate = 44100;  // frames per second of every clip
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

// Frequency in Hz of a MIDI note number (69 is A4 = 440 Hz).
inline float MidiToHz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

inline int SecondsToFrames(float seconds) {
  return static_cast<int>(std::lround(seconds * kSampleRate));
}

// Sine of a phase given in cycles (any real value). A polynomial, several times faster than
// std::sin and within 1e-5 of it: inaudible, and note rendering spends most of its time here.
inline float Sine(float phaseCycles) {
  // Nearest whole cycle by truncation (std::nearbyint is a library call on plain x86-64);
  // phases here stay far inside the int range.
  float shifted = phaseCycles + 0.5f;
  int whole = static_cast<int>(shifted);
  if (static_cast<float>(whole) > shifted) --whole;
  float y = phaseCycles - static_cast<float>(whole);  // [-0.5, 0.5)
  if (y > 0.25f) y = 0.5f - y;
  else if (y < -0.25f) y = -0.5f - y;
  float z = kTwoPi * y;  // [-pi/2, pi/2]
  float z2 = z * z;
  // Taylor series to z^9: worst error about 4e-6 on this interval.
  return z * (1.0f + z2 * (-1.0f / 6 + z2 * (1.0f / 120 + z2 * (-1.0f / 5040 + z2 * (1.0f / 362880)))));
}

// The PolyBLEP residual: smooths a unit step at phase 0 over one frame each side.
inline float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// Oscillators over a phase in cycles [0, 1) advancing by `dt` cycles per frame. The saw and
// pulse are band-limited with PolyBLEP corrections so high notes do not alias into whistles.
inline float Triangle(float phase) { return 4.0f * std::fabs(phase - 0.5f) - 1.0f; }
inline float Saw(float phase, float dt) { return 2.0f * phase - 1.0f - PolyBlep(phase, dt); }
inline float Pulse(float phase, float dt, float width) {
  float v = phase < width ? 1.0f : -1.0f;
  v += PolyBlep(phase, dt);
  float shifted = phase + 1.0f - width;
  if (shifted >= 1.0f) shifted -= 1.0f;
  v -= PolyBlep(shifted, dt);
  return v - (2.0f * width - 1.0f);  // remove the offset of an uneven duty cycle
}

// Advances a phase in cycles and keeps it in [0, 1).
inline float Advance(float phase, float dt) {
  phase += dt;
  return phase >= 1.0f ? phase - std::floor(phase) : phase;
}

// White noise in [-1, 1) from a 32-bit xorshift generator; the seed fixes the sequence.
class Noise {
 public:
  explicit Noise(uint32_t seed = 0x9e3779b9u) : state(seed ? seed : 1u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
  }

 private:
  uint32_t state;
};

// Attack, decay, sustain, release. Times in seconds, sustain as a level 0..1. The attack is a
// linear ramp; decay and release are exponential and reach -60 dB at their stated time.
struct Adsr {
  float attack = 0.005f;
  float decay = 0.2f;
  float sustain = 0.7f;
  float release = 0.1f;
};

// Runs an Adsr for a note held `gateFrames` frames. Length() frames later the level is exactly
// zero (the last few milliseconds fade linearly), so a note never ends on a click.
class Envelope {
 public:
  Envelope(const Adsr& shape, int gateFrames);
  int Length() const { return length; }
  float Next() {
    if (frame >= length) return 0.0f;
    if (frame == gate) stage = Stage::release;
    switch (stage) {
      case Stage::attack:
        level += attackStep;
        if (level >= 1.0f) {
          level = 1.0f;
          stage = Stage::decay;
        }
        break;
      case Stage::decay:
        level = shape.sustain + (level - shape.sustain) * decayCoef;
        break;
      case Stage::release:
        level *= releaseCoef;
        break;
    }
    int left = length - frame;
    ++frame;
    if (left <= fadeFrames) return level * static_cast<float>(left - 1) / fadeFrames;
    return level;
  }

 private:
  enum class Stage { attack, decay, release };
  Adsr shape;
  int gate;
  int length;
  int frame = 0;
  float level = 0.0f;
  int fadeFrames;
  float attackStep;
  float decayCoef;
  float releaseCoef;
  Stage stage = Stage::attack;
};

// A single-pole low-pass; cheap smoothing for sends, tone controls and noise colouring.
class OnePole {
 public:
  explicit OnePole(float cutoffHz = 1000.0f) { SetCutoff(cutoffHz); }
  void SetCutoff(float cutoffHz) { a = 1.0f - std::exp(-kTwoPi * cutoffHz / kSampleRate); }
  float Low(float x) { return y += a * (x - y); }
  float High(float x) { return x - Low(x); }

 private:
  float a = 0.0f;
  float y = 0.0f;
};

// A state-variable filter (trapezoidal, stable under fast cutoff changes). Q near 0.7 is
// neutral; higher gives the gentle resonance the plucks use.
class Svf {
 public:
  Svf(float cutoffHz = 1000.0f, float q = 0.707f) { Set(cutoffHz, q); }
  void Set(float cutoffHz, float q);
  void Process(float x) {
    float v3 = x - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    band = v1;
    low = v2;
    high = x - k * v1 - v2;
  }
  float Low(float x) { Process(x); return low; }
  float Band(float x) { Process(x); return band; }
  float High(float x) { Process(x); return high; }

  float low = 0.0f, band = 0.0f, high = 0.0f;

 private:
  float k = 1.414f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
  float ic1 = 0.0f, ic2 = 0.0f;
};

// Removes any constant offset (a high-pass near 20 Hz).
class DcBlocker {
 public:
  float Process(float x) {
    float y = x - x1 + 0.9972f * y1;  // pole for a ~20 Hz corner at 44.1 kHz
    x1 = x;
    y1 = y;
    return y;
  }

 private:
  float x1 = 0.0f, y1 = 0.0f;
};

// A small stereo room: two diffusing all-passes feeding four damped delay lines mixed by a
// Hadamard matrix. Mono in, stereo out; the caller decides how much of it to add.
class Reverb {
 public:
  // `decaySeconds` is the time to -60 dB; `dampingHz` darkens the tail.
  Reverb(float decaySeconds = 1.4f, float dampingHz = 5000.0f);
  void Process(float in, float& outLeft, float& outRight);

 private:
  struct Line {
    std::vector<float> buffer;
    int pos = 0;
    float gain = 0.0f;
    OnePole damp;
  };
  struct AllPass {
    std::vector<float> buffer;
    int pos = 0;
  };
  static float RunAllPass(AllPass& ap, float x, float g);
  AllPass diffusers[2];
  Line lines[4];
};

// A ping-pong echo: the left and right taps alternate, each repeat a little darker.
class Echo {
 public:
  Echo(int delayFrames, float feedback, float toneHz);
  void Process(float inLeft, float inRight, float& outLeft, float& outRight);

 private:
  std::vector<float> left, right;
  int pos = 0;
  float feedback;
  OnePole toneLeft, toneRight;
};

// A stereo float buffer, interleaved like the clips it becomes.
struct StereoBuffer {
  engine::ScratchVector<float> samples;  // frames * 2
  explicit StereoBuffer(int frames = 0) : samples(static_cast<size_t>(frames) * 2, 0.0f) {}
  int Frames() const { return static_cast<int>(samples.size() / 2); }
};

// Soft limiting above `knee`: the identity below it, a tanh shoulder above it that never
// passes `ceiling`. Smooth in value and slope, so it adds no edge of its own.
inline float SoftClip(float x, float knee, float ceiling) {
  float a = std::fabs(x);
  if (a <= knee) return x;
  float room = ceiling - knee;
  float y = knee + room * std::tanh((a - knee) / room);
  return x < 0.0f ? -y : y;
}

float Peak(std::span<const float> samples);

// A sample scaled by `scale` (1 for full scale) as 16 bits, rounded to the nearest.
inline int16_t ToSample(float sample, float scale) {
  float v = std::clamp(sample * scale * 32767.0f, -32767.0f, 32767.0f);
  return static_cast<int16_t>(v < 0.0f ? v - 0.5f : v + 0.5f);
}

// Scales a buffer so its peak reaches `peakLinear` and converts it to a 16-bit clip. An
// all-silent buffer stays silent.
engine::AudioClipPtr ToClip(const std::string& name, StereoBuffer buffer, float peakLinear);

inline float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// Equal-power gains for a pan from -1 (left) to 1 (right).
inline void PanGains(float pan, float& left, float& right) {
  float angle = (pan + 1.0f) * 0.25f * kPi;
  left = std::cos(angle);
  right = std::sin(angle);
}

}  // namespace content::sound

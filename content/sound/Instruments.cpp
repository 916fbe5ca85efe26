/*
 * Renders a single note as a mono float buffer, one frame at a time, with a separate recipe for
 * each kind of sound. RenderNote picks the recipe. Each one builds an envelope, sizes the buffer
 * from the envelope's length and fills it by mixing oscillators or noise, usually through a
 * filter. Callers should therefore take the length from the buffer, not from the gate. Phases
 * count cycles, so each frame reads an oscillator and then advances it by frequency over sample
 * rate. Oscillators, filters and noise are local to the call, so notes share no running state.
 */
#include "content/sound/Instruments.h"

#include <algorithm>
#include <cmath>

#include "content/sound/Dsp.h"

namespace content::sound {

namespace {

// Filters whose cutoff moves are retuned every this many frames: the sweep stays smooth and
// the tangent in Svf::Set is not paid per frame.
constexpr int kControlFrames = 16;

std::vector<float> Lead(int midi, int gateFrames) {
  float hz = MidiToHz(static_cast<float>(midi));
  Envelope env({0.006f, 0.30f, 0.62f, 0.10f}, gateFrames);
  std::vector<float> out(env.Length());
  Svf filter;
  float phaseA = 0.0f, phaseB = 0.25f;
  float bright = 1.0f;  // a fast decay that opens the filter at the start of the note
  // Multiplying by exp(-1 / (tau * rate)) once per frame leaves 1/e, about 0.37, after tau
  // seconds, with no exp call in the loop. The other recipes use the same form. For a 440 Hz lead
  // the cutoff starts at 1100 + 2600 = 3700 Hz and is near 2056 Hz after 0.12 s.
  const float brightCoef = std::exp(-1.0f / (0.12f * kSampleRate));
  const int vibratoStart = SecondsToFrames(0.18f);
  for (int i = 0; i < env.Length(); ++i) {
    // The filter is built without settings, so it relies on frame 0 passing this test before Low
    // first runs.
    if (i % kControlFrames == 0) filter.Set(hz * 2.5f + 2600.0f * bright, 0.9f);
    float dt = hz / kSampleRate;
    if (i >= vibratoStart) {
      // A delayed vibrato, so only held notes sing.
      float t = static_cast<float>(i) / kSampleRate;
      // Depth grows from 0 at 0.18 s to its full 0.18 semitone at 0.43 s, so the vibrato enters
      // without a jump in pitch.
      float depth = std::min((t - 0.18f) / 0.25f, 1.0f) * 0.18f;
      float bend = depth * Sine(5.6f * t);  // semitones
      dt *= 1.0f + 0.0577623f * bend;       // ln 2 / 12 per semitone
    }
    float v = 0.55f * Pulse(phaseA, dt, 0.25f) + 0.45f * Triangle(phaseB);
    phaseA = Advance(phaseA, dt);
    phaseB = Advance(phaseB, dt * 1.003f);  // a few cents apart: a gentle chorus
    out[i] = filter.Low(v) * env.Next();
    bright *= brightCoef;
  }
  return out;
}

// Two-operator FM at ratio 1: bright at the strike, mellow as the index decays.
std::vector<float> Keys(int midi, int gateFrames) {
  float dt = MidiToHz(static_cast<float>(midi)) / kSampleRate;
  Envelope env({0.003f, 2.2f, 0.0f, 0.30f}, gateFrames);
  std::vector<float> out(env.Length());
  float carrier = 0.0f, modulator = 0.0f, tine = 0.0f;
  float index = 1.6f;
  float tineLevel = 0.25f;
  const float indexCoef = std::exp(-1.0f / (0.35f * kSampleRate));
  const float tineCoef = std::exp(-1.0f / (0.04f * kSampleRate));
  for (int i = 0; i < env.Length(); ++i) {
    float m = Sine(modulator);
    // The modulator shifts the carrier's phase by up to 1.85 * 0.16 = 0.296 cycle at the strike.
    // The added 0.25 keeps a floor of 0.04 cycle, so a long note never thins to a plain sine. The
    // sum can leave 0..1, which Sine has to accept.
    float v = Sine(carrier + (index + 0.25f) * 0.16f * m) + tineLevel * Sine(tine);
    carrier = Advance(carrier, dt);
    modulator = Advance(modulator, dt);
    tine = Advance(tine, dt * 7.0f);
    index *= indexCoef;
    tineLevel *= tineCoef;
    out[i] = 0.8f * v * env.Next();
  }
  return out;
}

// The sine skips the filter, so the fundamental keeps its weight while the cutoff falls from 1780
// Hz towards 280 Hz.
std::vector<float> Bass(int midi, int gateFrames) {
  float dt = MidiToHz(static_cast<float>(midi)) / kSampleRate;
  Envelope env({0.004f, 0.35f, 0.55f, 0.07f}, gateFrames);
  std::vector<float> out(env.Length());
  Svf filter;
  float phase = 0.0f, sub = 0.0f;
  float bright = 1.0f;
  const float brightCoef = std::exp(-1.0f / (0.09f * kSampleRate));
  for (int i = 0; i < env.Length(); ++i) {
    if (i % kControlFrames == 0) filter.Set(280.0f + 1500.0f * bright, 1.1f);
    float v = 0.55f * Pulse(phase, dt, 0.5f) + 0.5f * Triangle(phase);
    float s = Sine(sub);
    phase = Advance(phase, dt);
    // Same step as the main phase: this sine sits at the note's own pitch, not an octave below.
    sub = Advance(sub, dt);
    out[i] = (0.8f * filter.Low(v) + 0.45f * s) * env.Next();
    bright *= brightCoef;
  }
  return out;
}

std::vector<float> Pluck(int midi, int gateFrames) {
  float dt = MidiToHz(static_cast<float>(midi)) / kSampleRate;
  Envelope env({0.002f, 0.28f, 0.0f, 0.06f}, gateFrames);
  std::vector<float> out(env.Length());
  Svf filter;
  float phase = 0.0f;
  float bright = 1.0f;
  const float brightCoef = std::exp(-1.0f / (0.05f * kSampleRate));
  for (int i = 0; i < env.Length(); ++i) {
    // The cutoff ignores pitch, unlike the lead's: 6100 Hz at the start and about 2800 Hz after
    // 0.05 s for any note.
    if (i % kControlFrames == 0) filter.Set(900.0f + 5200.0f * bright, 1.3f);
    float v = 0.7f * Pulse(phase, dt, 0.125f) + 0.3f * Saw(phase, dt);
    phase = Advance(phase, dt);
    out[i] = filter.Low(v) * env.Next();
    bright *= brightCoef;
  }
  return out;
}

std::vector<float> Pad(int midi, int gateFrames) {
  float hz = MidiToHz(static_cast<float>(midi));
  const float detune = 0.0046f;  // about 8 cents each way
  float dtA = hz * (1.0f - detune) / kSampleRate;
  float dtB = hz * (1.0f + detune) / kSampleRate;
  Envelope env({0.10f, 0.6f, 0.8f, 0.40f}, gateFrames);
  std::vector<float> out(env.Length());
  Svf filter(1500.0f, 0.7f);
  OnePole smooth(3200.0f);
  // Staggered starts keep the two saws' jumps from landing on the same frame at the onset.
  float a = 0.0f, b = 0.41f, c = 0.0f;
  for (int i = 0; i < env.Length(); ++i) {
    float v = 0.4f * Saw(a, dtA) + 0.4f * Saw(b, dtB) + 0.35f * Triangle(c);
    a = Advance(a, dtA);
    b = Advance(b, dtB);
    // The first half averages the two detuned steps back to the true pitch; the second drops it an
    // octave.
    c = Advance(c, 0.5f * (dtA + dtB) * 0.5f);  // an octave below for body
    out[i] = smooth.Low(filter.Low(v)) * env.Next();
  }
  return out;
}

// FM at an inharmonic ratio gives the struck-metal partials of a bell or glockenspiel.
std::vector<float> Bell(int midi, int gateFrames) {
  float hz = MidiToHz(static_cast<float>(midi));
  float dt = hz / kSampleRate;
  Envelope env({0.002f, 1.4f, 0.0f, 0.5f}, gateFrames);
  std::vector<float> out(env.Length());
  float carrier = 0.0f, modulator = 0.0f, octave = 0.0f;
  // High bells get a smaller index, so their sidebands stay well below the top of hearing.
  float index = std::clamp(800.0f / hz, 0.2f, 1.0f);
  OnePole air(8000.0f);
  const float indexCoef = std::exp(-1.0f / (0.25f * kSampleRate));
  for (int i = 0; i < env.Length(); ++i) {
    // MIDI 84, about 1047 Hz, starts with index 0.76 and so a swing of 0.21 cycle; notes at 800 Hz
    // or lower start at 0.27. The 0.02 remains once the index has decayed.
    float v = Sine(carrier + (0.02f + 0.25f * index) * Sine(modulator)) + 0.2f * Sine(octave);
    carrier = Advance(carrier, dt);
    modulator = Advance(modulator, dt * 3.5f);
    octave = Advance(octave, dt * 2.0f);
    index *= indexCoef;
    out[i] = 0.85f * air.Low(v) * env.Next();
  }
  return out;
}

std::vector<float> Kick() {
  Envelope env({0.001f, 0.42f, 0.0f, 0.05f}, SecondsToFrames(0.5f));
  std::vector<float> out(env.Length());
  Noise noise(0x1234567u);
  OnePole clickTone(3000.0f);
  float phase = 0.0f;
  float sweep = 1.0f, click = 1.0f;
  const float sweepCoef = std::exp(-1.0f / (0.032f * kSampleRate));
  const float clickCoef = std::exp(-1.0f / (0.0025f * kSampleRate));
  for (int i = 0; i < env.Length(); ++i) {
    // The pitch drops from 167 Hz towards 47 Hz and passes about 91 Hz after 32 ms.
    float hz = 47.0f + 120.0f * sweep;
    float v = Sine(phase) + 0.35f * click * clickTone.Low(noise.Next());
    phase = Advance(phase, hz / kSampleRate);
    sweep *= sweepCoef;
    click *= clickCoef;
    // The envelope acts inside the tanh, so saturation eases as the drum fades. The division maps
    // an input of 1 back to 1 and bounds the output at about 1.08, even with the click on top.
    out[i] = std::tanh(1.6f * v * env.Next()) / std::tanh(1.6f);
  }
  return out;
}

std::vector<float> Snare(int variant) {
  Envelope env({0.001f, 0.26f, 0.0f, 0.04f}, SecondsToFrames(0.3f));
  std::vector<float> out(env.Length());
  Noise noise(0xabcdefu + 7919u * static_cast<uint32_t>(variant));
  Svf colour(3800.0f, 0.6f);
  OnePole lowCut(900.0f);
  float phase = 0.0f;
  float tone = 1.0f, rattle = 1.0f;
  const float toneCoef = std::exp(-1.0f / (0.055f * kSampleRate));
  const float rattleCoef = std::exp(-1.0f / (0.085f * kSampleRate));
  for (int i = 0; i < env.Length(); ++i) {
    float n = lowCut.High(colour.Low(noise.Next()));
    // `tone` sets both the body's level and its pitch, which falls from 240 Hz towards 180 Hz as
    // the body dies away.
    float hz = 180.0f + 60.0f * tone;
    float v = 0.55f * tone * Sine(phase) + 1.1f * rattle * n;
    phase = Advance(phase, hz / kSampleRate);
    tone *= toneCoef;
    rattle *= rattleCoef;
    out[i] = v * env.Next();
  }
  return out;
}

std::vector<float> Hat(int variant, bool open) {
  float decay = open ? 0.14f : 0.03f;
  Envelope env({0.001f, decay * 6.9f, 0.0f, 0.02f}, SecondsToFrames(open ? 0.45f : 0.12f));
  std::vector<float> out(env.Length());
  // The seed depends on the variant alone, so open and closed hats of one variant start from the
  // same noise and differ in envelope.
  Noise noise(0x55aa11u + 104729u * static_cast<uint32_t>(variant));
  Svf highPass(7200.0f, 0.8f);
  OnePole air(13000.0f);
  for (int i = 0; i < env.Length(); ++i) {
    out[i] = 1.6f * air.Low(highPass.High(noise.Next())) * env.Next();
  }
  return out;
}

}  // namespace

// RenderLoop reuses buffers by instrument, pitch, gate and variant, but drops pitch and gate for
// drums, and variant for the kick and tonal instruments. A recipe that began to read a dropped
// argument would get another note's buffer, so such a change must be matched in RenderLoop's key.
std::vector<float> RenderNote(Instrument instrument, int midi, int gateFrames, int variant) {
  switch (instrument) {
    case Instrument::lead: return Lead(midi, gateFrames);
    case Instrument::keys: return Keys(midi, gateFrames);
    case Instrument::bass: return Bass(midi, gateFrames);
    case Instrument::pluck: return Pluck(midi, gateFrames);
    case Instrument::pad: return Pad(midi, gateFrames);
    case Instrument::bell: return Bell(midi, gateFrames);
    case Instrument::kick: return Kick();
    case Instrument::snare: return Snare(variant);
    case Instrument::hat: return Hat(variant, false);
    case Instrument::openHat: return Hat(variant, true);
  }
  // Reached only by a value with no case above. The empty buffer mixes as silence, so a new
  // instrument left out of the switch would go quiet without an error.
  return {};
}

}  // namespace content::sound

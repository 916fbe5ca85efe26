#include "content/sound/Effects.h"

#include <algorithm>
#include <cmath>

#include "content/sound/Dsp.h"
#include "content/sound/Instruments.h"

namespace content::sound {

namespace {

constexpr float kEndFadeSeconds = 0.003f;  // every effect ends on an exact zero
constexpr int kControlFrames = 16;         // swept filters are retuned this often

float Seconds(int frame) { return static_cast<float>(frame) / kSampleRate; }

// A decay from 1 with time constant `tau` seconds, evaluated at `t` seconds.
float Decay(float t, float tau) { return std::exp(-t / tau); }

// A linear rise from 0 to 1 over `seconds`.
float Rise(float t, float seconds) { return std::min(1.0f, t / seconds); }

// 1 until `fadeSeconds` before `length`, then a smooth fall to 0 at `length`: the tail of a
// synthesised sound ends in silence instead of being cut.
float TailFade(float t, float length, float fadeSeconds) {
  float x = (length - t) / fadeSeconds;
  if (x >= 1.0f) return 1.0f;
  if (x <= 0.0f) return 0.0f;
  return x * x * (3.0f - 2.0f * x);
}

void SetMono(StereoBuffer& out, int frame, float v) {
  out.samples[2 * frame] = v;
  out.samples[2 * frame + 1] = v;
}

// Adds a mono sound into a stereo buffer from `startFrame`, growing the buffer as needed.
void Place(StereoBuffer& out, const std::vector<float>& sound, int startFrame, float gain, float pan) {
  int needed = startFrame + static_cast<int>(sound.size());
  if (needed > out.Frames()) out.samples.resize(static_cast<size_t>(needed) * 2, 0.0f);
  float left, right;
  PanGains(pan, left, right);
  for (size_t i = 0; i < sound.size(); ++i) {
    size_t f = static_cast<size_t>(startFrame) + i;
    out.samples[2 * f] += sound[i] * gain * left;
    out.samples[2 * f + 1] += sound[i] * gain * right;
  }
}

// Puts the sound in a small room: `send` of it feeds a reverb, the buffer grows by
// `tailSeconds` for the tail to ring into, and the tail's last third fades to silence.
void AddRoom(StereoBuffer& out, float send, float decaySeconds, float tailSeconds) {
  int dryFrames = out.Frames();
  int total = dryFrames + SecondsToFrames(tailSeconds);
  out.samples.resize(static_cast<size_t>(total) * 2, 0.0f);
  Reverb room(decaySeconds, 6000.0f);
  int fadeStart = total - SecondsToFrames(tailSeconds / 3.0f);
  for (int f = 0; f < total; ++f) {
    float in = f < dryFrames ? 0.5f * send * (out.samples[2 * f] + out.samples[2 * f + 1]) : 0.0f;
    float l, r;
    room.Process(in, l, r);
    out.samples[2 * f] += l;
    out.samples[2 * f + 1] += r;
    if (f >= fadeStart) {
      float k = static_cast<float>(total - f) / (total - fadeStart);
      out.samples[2 * f] *= k * k;
      out.samples[2 * f + 1] *= k * k;
    }
  }
}

// Removes any offset, lands the last frames on zero and converts at the effects' peak.
engine::AudioClipPtr Finish(const char* name, StereoBuffer out) {
  for (int channel = 0; channel < 2; ++channel) {
    DcBlocker blocker;
    for (int f = 0; f < out.Frames(); ++f) {
      out.samples[2 * f + channel] = blocker.Process(out.samples[2 * f + channel]);
    }
  }
  int fade = std::min(out.Frames(), SecondsToFrames(kEndFadeSeconds));
  for (int i = 0; i < fade; ++i) {
    int f = out.Frames() - 1 - i;
    float k = static_cast<float>(i) / fade;
    out.samples[2 * f] *= k;
    out.samples[2 * f + 1] *= k;
  }
  return ToClip(name, std::move(out), kEffectPeak);
}

// A muted-brass note for the losing phrase: a "wah" filter opening then closing, the pitch
// sagging as the player runs out of breath, and an optional vibrato on the long last note.
std::vector<float> WahNote(int midi, float seconds, bool vibrato) {
  int frames = SecondsToFrames(seconds);
  std::vector<float> out(frames);
  Svf filter;
  float phase = 0.0f, sub = 0.0f;
  float base = MidiToHz(static_cast<float>(midi));
  for (int i = 0; i < frames; ++i) {
    float t = Seconds(i);
    float x = t / seconds;  // 0..1 through the note
    float wah = Rise(t, 0.07f) * Decay(t, 0.25f);
    if (i % kControlFrames == 0) filter.Set(350.0f + 1900.0f * wah, 2.0f);
    float semis = -0.35f * x;
    if (vibrato) semis += std::clamp((t - 0.2f) / 0.3f, 0.0f, 1.0f) * 0.3f * Sine(5.0f * t) - 0.8f * x * x;
    float dt = base * std::exp2(semis / 12.0f) / kSampleRate;
    float v = 0.6f * Pulse(phase, dt, 0.5f) + 0.4f * Saw(phase, dt) + 0.3f * Sine(sub);
    phase = Advance(phase, dt);
    sub = Advance(sub, dt * 0.5f);
    float amp = Rise(t, 0.02f) * std::min(1.0f, (seconds - t) / 0.06f) * (0.75f + 0.25f * wah);
    out[i] = filter.Low(v) * amp;
  }
  return out;
}

}  // namespace

engine::AudioClipPtr MakeJump() {
  StereoBuffer out(SecondsToFrames(0.22f));
  OnePole soften(3200.0f);
  float phase = 0.0f;
  for (int f = 0; f < out.Frames(); ++f) {
    float t = Seconds(f);
    // An up-sweep that settles quickly, with the wobble of a spring around its end pitch.
    float hz = 250.0f + 390.0f * (1.0f - Decay(t, 0.035f));
    hz *= 1.0f + 0.04f * Decay(t, 0.06f) * Sine(17.0f * t);
    float v = Sine(phase) + 0.3f * Triangle(phase) + 0.15f * Sine(2.0f * phase);
    phase = Advance(phase, hz / kSampleRate);
    SetMono(out, f, soften.Low(v) * Rise(t, 0.003f) * Decay(t, 0.055f) * TailFade(t, 0.22f, 0.06f));
  }
  return Finish("jump", std::move(out));
}

engine::AudioClipPtr MakeHit() {
  StereoBuffer out(SecondsToFrames(0.11f));
  Noise noise(0x7f4a7c15u);
  Svf clickBand(3800.0f, 1.2f);
  float body = 0.0f, upper = 0.0f;
  for (int f = 0; f < out.Frames(); ++f) {
    float t = Seconds(f);
    float hz = 820.0f + 380.0f * Decay(t, 0.006f);
    float v = Decay(t, 0.022f) * Sine(body) + 0.35f * Decay(t, 0.007f) * Sine(upper);
    v += 0.6f * Decay(t, 0.0015f) * clickBand.Band(noise.Next());
    body = Advance(body, hz / kSampleRate);
    upper = Advance(upper, 2.76f * hz / kSampleRate);  // the woodblock's inharmonic partial
    SetMono(out, f, v * Rise(t, 0.0004f) * TailFade(t, 0.11f, 0.04f));
  }
  return Finish("hit", std::move(out));
}

engine::AudioClipPtr MakeCannon() {
  StereoBuffer out(SecondsToFrames(0.6f));
  Noise noise(0x2545f491u);
  Svf puffFilter;
  float phase = 0.0f;
  for (int f = 0; f < out.Frames(); ++f) {
    float t = Seconds(f);
    if (f % kControlFrames == 0) puffFilter.Set(260.0f + 2400.0f * Decay(t, 0.05f), 0.8f);
    float hz = 42.0f + 130.0f * Decay(t, 0.045f);
    float thump = Sine(phase) * Decay(t, 0.17f);
    float puff = 0.9f * puffFilter.Low(noise.Next()) * Decay(t, 0.09f);
    phase = Advance(phase, hz / kSampleRate);
    SetMono(out, f, std::tanh(1.8f * (thump + puff) * Rise(t, 0.0015f)) * TailFade(t, 0.6f, 0.2f));
  }
  AddRoom(out, 0.12f, 0.6f, 0.15f);
  return Finish("cannon", std::move(out));
}

engine::AudioClipPtr MakeWin() {
  StereoBuffer out;
  const int arpeggio[] = {72, 76, 79};  // C5 E5 G5, then the octave is held
  const float step = 0.09f;             // seconds between the arpeggio's notes
  for (int i = 0; i < 3; ++i) {
    int at = SecondsToFrames(step * i);
    Place(out, RenderNote(Instrument::lead, arpeggio[i], SecondsToFrames(0.11f)), at, 0.5f, -0.3f + 0.3f * i);
    Place(out, RenderNote(Instrument::bell, arpeggio[i] + 12, SecondsToFrames(0.2f)), at, 0.18f, 0.3f - 0.3f * i);
  }
  int held = SecondsToFrames(step * 3);
  Place(out, RenderNote(Instrument::lead, 84, SecondsToFrames(0.75f)), held, 0.6f, 0.0f);
  for (int pitch : {72, 76, 79}) {
    Place(out, RenderNote(Instrument::keys, pitch, SecondsToFrames(0.8f)), held, 0.3f, -0.2f);
  }
  Place(out, RenderNote(Instrument::bass, 48, SecondsToFrames(0.7f)), held, 0.4f, 0.0f);
  Place(out, RenderNote(Instrument::bell, 96, SecondsToFrames(0.4f)), held, 0.22f, 0.4f);
  Place(out, RenderNote(Instrument::bell, 91, SecondsToFrames(0.4f)), held + SecondsToFrames(0.08f), 0.18f, -0.4f);
  AddRoom(out, 0.3f, 1.3f, 0.6f);
  return Finish("win", std::move(out));
}

engine::AudioClipPtr MakeLose() {
  StereoBuffer out;
  // G4, F#4, F4, then a long E4 that sags: the classic "you lost" slide.
  const int phrase[] = {67, 66, 65, 64};
  const float lengths[] = {0.3f, 0.3f, 0.3f, 1.0f};
  float at = 0.0f;
  for (int i = 0; i < 4; ++i) {
    Place(out, WahNote(phrase[i], lengths[i] - 0.02f, i == 3), SecondsToFrames(at), 0.6f, 0.0f);
    at += lengths[i];
  }
  Place(out, RenderNote(Instrument::bass, 40, SecondsToFrames(0.8f)), SecondsToFrames(0.9f), 0.35f, 0.0f);
  AddRoom(out, 0.2f, 1.0f, 0.4f);
  return Finish("lose", std::move(out));
}

engine::AudioClipPtr MakeCoin() {
  // Two bright partials a fourth apart with a very fast decay: at 60 plays a second each
  // one has faded about 16 dB before the next, so a count sounds like a soft, even trill.
  StereoBuffer out(SecondsToFrames(0.04f));
  float a = 0.0f, b = 0.0f;
  for (int f = 0; f < out.Frames(); ++f) {
    float t = Seconds(f);
    float v = Sine(a) + 0.5f * Sine(b);
    a = Advance(a, 1975.5f / kSampleRate);  // B6
    b = Advance(b, 2637.0f / kSampleRate);  // E7
    SetMono(out, f, v * Rise(t, 0.0007f) * Decay(t, 0.0085f) * TailFade(t, 0.04f, 0.012f));
  }
  return Finish("coin", std::move(out));
}

engine::AudioClipPtr MakeUnlock() {
  StereoBuffer out;
  const int chime[] = {84, 88, 91, 96, 100, 103};  // C6 E6 G6 C7 E7 G7, rising left to right
  for (int i = 0; i < 6; ++i) {
    int at = SecondsToFrames(0.065f * i);
    Place(out, RenderNote(Instrument::bell, chime[i], SecondsToFrames(0.5f)), at, 0.5f - 0.03f * i, -0.6f + 0.24f * i);
  }
  Place(out, RenderNote(Instrument::pad, 72, SecondsToFrames(0.5f)), 0, 0.18f, 0.0f);
  Place(out, RenderNote(Instrument::pad, 79, SecondsToFrames(0.5f)), 0, 0.14f, 0.0f);
  // Glitter: a dozen tiny high pings at fixed pseudo-random times and pitches.
  Noise dice(0x51ed270bu);
  for (int i = 0; i < 12; ++i) {
    float when = 0.12f + 0.35f * (dice.Next() + 1.0f);
    float hz = 4200.0f + 1600.0f * dice.Next();
    std::vector<float> ping(SecondsToFrames(0.03f));
    float phase = 0.0f;
    for (size_t k = 0; k < ping.size(); ++k) {
      float t = Seconds(static_cast<int>(k));
      ping[k] = Sine(phase) * Rise(t, 0.001f) * Decay(t, 0.007f);
      phase = Advance(phase, hz / kSampleRate);
    }
    Place(out, ping, SecondsToFrames(when), 0.12f, dice.Next() * 0.8f);
  }
  AddRoom(out, 0.35f, 1.6f, 0.8f);
  return Finish("unlock", std::move(out));
}

engine::AudioClipPtr MakeButton() {
  StereoBuffer out(SecondsToFrames(0.07f));
  Noise noise(0x3c6ef372u);
  OnePole clickTone(2500.0f);
  float phase = 0.0f;
  for (int f = 0; f < out.Frames(); ++f) {
    float t = Seconds(f);
    float hz = 380.0f + 520.0f * Decay(t, 0.008f);
    float v = Sine(phase) * Decay(t, 0.014f) + 0.25f * Decay(t, 0.001f) * clickTone.Low(noise.Next());
    phase = Advance(phase, hz / kSampleRate);
    SetMono(out, f, v * Rise(t, 0.0008f) * TailFade(t, 0.07f, 0.025f));
  }
  return Finish("button", std::move(out));
}

}  // namespace content::sound

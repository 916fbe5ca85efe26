/*
 * Sets up and runs the stereo synthesis blocks whose per-frame inline parts live in the header.
 * Constructors and Set turn seconds and hertz into frame counts and coefficients once, so the
 * per-frame calls need little more than multiplies and adds. Reverb and Echo keep their past in
 * circular buffers, reading each slot before overwriting it, so they need one call per frame, in
 * order. ToClip comes last, scaling a finished buffer by its measured peak.
 */
#include "content/sound/Dsp.h"

#include <algorithm>

namespace content::sound {

namespace {

constexpr float kMinus60Db = 6.9077553f;  // ln(1000): the exponent of a fall to -60 dB
constexpr float kEndFadeSeconds = 0.004f;  // linear fade that takes the last trace to zero

}  // namespace

Envelope::Envelope(const Adsr& s, int gateFrames) : shape(s) {
  // At least one frame per stage, so a time of zero cannot divide by zero in the steps below.
  int attackFrames = std::max(1, SecondsToFrames(shape.attack));
  int decayFrames = std::max(1, SecondsToFrames(shape.decay));
  int releaseFrames = std::max(1, SecondsToFrames(shape.release));
  gate = std::max(1, gateFrames);
  // Without a sustain the note is silent once the decay is over, whatever the gate says.
  if (shape.sustain <= 0.0f) gate = std::min(gate, attackFrames + decayFrames);
  length = gate + releaseFrames;
  // Capped at the release length, so the fade never starts before the gate ends.
  fadeFrames = std::max(1, std::min(releaseFrames, SecondsToFrames(kEndFadeSeconds)));
  attackStep = 1.0f / attackFrames;
  decayCoef = std::exp(-kMinus60Db / decayFrames);
  releaseCoef = std::exp(-kMinus60Db / releaseFrames);
}

void Svf::Set(float cutoffHz, float q) {
  // The upper bound of 19845 Hz stays below half the sample rate, where the tangent blows up.
  float fc = std::clamp(cutoffHz, 10.0f, 0.45f * kSampleRate);
  float g = std::tan(kPi * fc / kSampleRate);
  k = 1.0f / std::max(q, 0.1f);
  a1 = 1.0f / (1.0f + g * (g + k));
  a2 = g * a1;
  a3 = g * a2;
}

Reverb::Reverb(float decaySeconds, float dampingHz) {
  // Mutually prime lengths (in frames) keep the echoes from lining up into a flutter.
  const int diffuserFrames[2] = {225, 341};
  const int lineFrames[4] = {1447, 1733, 2011, 2333};
  for (int i = 0; i < 2; ++i) diffusers[i].buffer.assign(diffuserFrames[i], 0.0f);
  for (int i = 0; i < 4; ++i) {
    lines[i].buffer.assign(lineFrames[i], 0.0f);
    // Loss per trip is the line's share of 60 dB: 1447 frames at 1.4 s gives 10^(-0.0703), about
    // 0.85.
    lines[i].gain = std::pow(10.0f, -3.0f * lineFrames[i] / (decaySeconds * kSampleRate));
    lines[i].damp.SetCutoff(dampingHz);
  }
}

float Reverb::RunAllPass(AllPass& ap, float x, float g) {
  float delayed = ap.buffer[ap.pos];
  float w = x + g * delayed;
  ap.buffer[ap.pos] = w;
  if (++ap.pos == static_cast<int>(ap.buffer.size())) ap.pos = 0;
  return delayed - g * w;
}

void Reverb::Process(float in, float& outLeft, float& outRight) {
  float d = RunAllPass(diffusers[0], in, 0.6f);
  d = RunAllPass(diffusers[1], d, 0.6f);
  float o[4];
  // All four taps are read before any line is written, because the mix feeds every line from all
  // of them.
  for (int i = 0; i < 4; ++i) o[i] = lines[i].buffer[lines[i].pos];
  outLeft = 0.5f * (o[0] + o[2]);
  outRight = 0.5f * (o[1] + o[3]);
  for (int i = 0; i < 4; ++i) o[i] = lines[i].damp.Low(o[i]) * lines[i].gain;
  // An orthonormal Hadamard mix: lossless, so the line gains alone set the decay.
  float h[4] = {0.5f * (o[0] + o[1] + o[2] + o[3]), 0.5f * (o[0] - o[1] + o[2] - o[3]),
                0.5f * (o[0] + o[1] - o[2] - o[3]), 0.5f * (o[0] - o[1] - o[2] + o[3])};
  for (int i = 0; i < 4; ++i) {
    Line& line = lines[i];
    line.buffer[line.pos] = d + h[i];
    if (++line.pos == static_cast<int>(line.buffer.size())) line.pos = 0;
  }
}

Echo::Echo(int delayFrames, float fb, float toneHz)
    : left(std::max(1, delayFrames), 0.0f), right(std::max(1, delayFrames), 0.0f),
      feedback(fb), toneLeft(toneHz), toneRight(toneHz) {}

void Echo::Process(float inLeft, float inRight, float& outLeft, float& outRight) {
  float dl = left[pos];
  float dr = right[pos];
  outLeft = dl;
  outRight = dr;
  // Input enters the left line only, and the lines feed each other: a click sounds left after one
  // delay, right after two, left again after three.
  left[pos] = 0.5f * (inLeft + inRight) + feedback * toneRight.Low(dr);
  right[pos] = feedback * toneLeft.Low(dl);
  if (++pos == static_cast<int>(left.size())) pos = 0;
}

float Peak(std::span<const float> samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

engine::AudioClipPtr ToClip(const std::string& name, StereoBuffer buffer, float peakLinear) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = kSampleRate;
  clip->channels = 2;
  float peak = Peak(buffer.samples);
  // One scale for both channels keeps the stereo balance; silence gets 0 instead of a division by
  // zero.
  float scale = peak > 0.0f ? peakLinear / peak : 0.0f;
  clip->samples.resize(buffer.samples.size());
  for (size_t i = 0; i < buffer.samples.size(); ++i) clip->samples[i] = ToSample(buffer.samples[i], scale);
  return clip;
}

}  // namespace content::sound

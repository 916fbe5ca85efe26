#include "content/sound/Sequencer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>

#include "content/sound/Dsp.h"
#include "engine/core/Scene.h"

namespace content::sound {

namespace {

// The mix is normalised to a peak of 1, then pushed this far into the soft limiter: the
// loudest drum hits lose a couple of decibels and everything else is untouched.
constexpr float kMasterDrive = 1.3f;
constexpr float kLimiterKnee = 0.6f;
constexpr float kLimiterCeiling = 1.0f;
constexpr float kRoomDampingHz = 5500.0f;  // the room's tail darkens above this
constexpr float kEchoToneHz = 4500.0f;     // and each echo repeat above this
// Before the lap that is kept, the effects run over the loop's own end until a tail from
// further back would have fallen to this level: they then enter the lap in steady state.
constexpr float kSilenceDb = -100.0f;

std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '|')) ++i;
    size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '|') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// One bar of a rhythm written without spaces (spaces and bars are allowed and skipped).
std::string BarSteps(std::string_view rhythm) {
  std::string steps;
  for (char c : rhythm) {
    if (!std::isspace(static_cast<unsigned char>(c)) && c != '|') steps.push_back(c);
  }
  if (steps.size() != kTicksPerBar) {
    throw std::invalid_argument("a bar pattern needs 16 steps: \"" + std::string(rhythm) + "\"");
  }
  return steps;
}

// The letter's pitch class moved by its accidental, not wrapped: Cb is -1 and B# is 12, so
// the octave number always belongs to the letter (Cb4 is B3, B#3 is C4).
int Semitone(std::string_view name, size_t& used) {
  static const int natural[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') {
    throw std::invalid_argument("not a note name: \"" + std::string(name) + "\"");
  }
  int semitone = natural[name[0] - 'A'];
  used = 1;
  if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) {
    semitone += name[1] == '#' ? 1 : -1;
    used = 2;
  }
  return semitone;
}

void AddNote(Song& song, const Voice& voice, int tick, int length, int midi, float velocity,
             int variant = 0) {
  song.notes.push_back({voice, tick, length, midi + voice.transpose, velocity, variant});
}

// The chord's tones as pitches from [lowMidi, lowMidi + 12), lowest first. A tone a semitone
// below another (the seventh under the root of a major seventh) moves up an octave: the
// chord opens out instead of grinding.
std::vector<int> Voicing(const Chord& chord, int lowMidi) {
  std::vector<int> pitches;
  for (int tone : chord.tones) {
    int pc = (chord.root + tone) % 12;
    int pitch = lowMidi + ((pc - lowMidi) % 12 + 12) % 12;
    if (std::find(pitches.begin(), pitches.end(), pitch) == pitches.end()) pitches.push_back(pitch);
  }
  std::sort(pitches.begin(), pitches.end());
  for (size_t i = 0; i + 1 < pitches.size(); ++i) {
    if (pitches[i + 1] - pitches[i] == 1) pitches[i] += 12;
  }
  std::sort(pitches.begin(), pitches.end());
  return pitches;
}

int RootPitch(const Chord& chord, int lowMidi) {
  return lowMidi + ((chord.root - lowMidi) % 12 + 12) % 12;
}

// The `warm` frames that precede frame 0 in the endless repetition of a loop of `frames`
// frames (wrapping more than once if the loop is short), from the k-th of them on: the
// frame that the k-th is.
int WarmFrame(int frames, int warm, int k) {
  const int start = ((-warm) % frames + frames) % frames;
  return static_cast<int>((static_cast<int64_t>(start) + k) % frames);
}

int TailFrames(float decayToMinus60Seconds) {
  return SecondsToFrames(decayToMinus60Seconds * (-kSilenceDb / 60.0f));
}

}  // namespace

int ParsePitch(std::string_view name) {
  size_t used = 0;
  int semitone = Semitone(name, used);
  std::string_view octave = name.substr(used);
  if (octave.size() != 1 || octave[0] < '0' || octave[0] > '8') {
    throw std::invalid_argument("not a pitch: \"" + std::string(name) + "\"");
  }
  return 12 * (octave[0] - '0' + 1) + semitone;
}

Chord ParseChord(std::string_view name) {
  size_t used = 0;
  Chord chord;
  chord.root = (Semitone(name, used) + 12) % 12;
  std::string_view quality = name.substr(used);
  static const std::map<std::string_view, std::vector<int>> qualities = {
      {"", {0, 4, 7}},          {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},
      {"maj7", {0, 4, 7, 11}},  {"m7", {0, 3, 7, 10}},     {"sus4", {0, 5, 7}},
      {"sus2", {0, 2, 7}},      {"add9", {0, 4, 7, 14}},   {"6", {0, 4, 7, 9}},
  };
  auto it = qualities.find(quality);
  if (it == qualities.end()) throw std::invalid_argument("not a chord: \"" + std::string(name) + "\"");
  chord.tones = it->second;
  return chord;
}

void AddLine(Song& song, const Voice& voice, int startBar, int ticksPerStep,
             std::string_view text, float velocity) {
  int tick = startBar * kTicksPerBar;
  Note* open = nullptr;
  for (std::string_view token : Tokens(text)) {
    if (token == "-") {
      if (!open) throw std::invalid_argument("a hold with no note before it");
      open->length += ticksPerStep;
    } else if (token == ".") {
      open = nullptr;
    } else {
      AddNote(song, voice, tick, ticksPerStep, ParsePitch(token), velocity);
      open = &song.notes.back();
    }
    tick += ticksPerStep;
  }
}

void AddChords(Song& song, const Voice& voice, int startBar, std::string_view progression,
               std::string_view rhythm, int lowMidi, float velocity) {
  std::string steps = BarSteps(rhythm);
  int bar = startBar;
  for (std::string_view name : Tokens(progression)) {
    std::vector<int> pitches = Voicing(ParseChord(name), lowMidi);
    for (int s = 0; s < kTicksPerBar; ++s) {
      if (steps[s] != 'x') continue;
      int length = 1;
      while (s + length < kTicksPerBar && steps[s + length] == '-') ++length;
      for (int pitch : pitches) AddNote(song, voice, bar * kTicksPerBar + s, length, pitch, velocity);
    }
    ++bar;
  }
}

void AddBass(Song& song, const Voice& voice, int startBar, std::string_view progression,
             std::string_view rhythm, int lowMidi, float velocity) {
  std::string steps = BarSteps(rhythm);
  int bar = startBar;
  for (std::string_view name : Tokens(progression)) {
    Chord chord = ParseChord(name);
    int root = RootPitch(chord, lowMidi);
    for (int s = 0; s < kTicksPerBar; ++s) {
      char c = steps[s];
      if (c == '-' || c == '.') continue;
      int pitch = c == 'R' ? root : c == '5' ? root + 7 : c == 'O' ? root + 12 : -1;
      if (pitch < 0) throw std::invalid_argument(std::string("not a bass step: ") + c);
      int length = 1;
      while (s + length < kTicksPerBar && steps[s + length] == '-') ++length;
      AddNote(song, voice, bar * kTicksPerBar + s, length, pitch, velocity);
    }
    ++bar;
  }
}

void AddArp(Song& song, const Voice& voice, int startBar, std::string_view progression,
            std::string_view pattern, int lowMidi, float velocity) {
  std::string steps = BarSteps(pattern);
  int bar = startBar;
  for (std::string_view name : Tokens(progression)) {
    std::vector<int> pitches = Voicing(ParseChord(name), lowMidi);
    int n = static_cast<int>(pitches.size());
    for (int s = 0; s < kTicksPerBar; ++s) {
      char c = steps[s];
      if (c == '.') continue;
      if (c < '0' || c > '9') throw std::invalid_argument(std::string("not an arpeggio step: ") + c);
      int index = c - '0';
      AddNote(song, voice, bar * kTicksPerBar + s, 1, pitches[index % n] + 12 * (index / n), velocity);
    }
    ++bar;
  }
}

void AddDrums(Song& song, const Voice& voice, int startBar, int bars, std::string_view pattern) {
  std::string steps = BarSteps(pattern);
  int hits = 0;
  for (int bar = startBar; bar < startBar + bars; ++bar) {
    for (int s = 0; s < kTicksPerBar; ++s) {
      char c = steps[s];
      if (c == '.') continue;
      if (c != 'x' && c != 'o') throw std::invalid_argument(std::string("not a drum step: ") + c);
      AddNote(song, voice, bar * kTicksPerBar + s, 1, 0, c == 'x' ? 1.0f : 0.55f, hits++ % 4);
    }
  }
}

int LoopFrames(const Song& song) {
  double seconds = song.bars * 4 * 60.0 / song.bpm;
  return static_cast<int>(std::lround(seconds * kSampleRate));
}

// The stages of a loop's making, in order. Each but the notes goes over frames.
enum class LoopRender::Stage { notes, echoWarm, roomWarm, effects, dcWarm, dcBlock, limit, centre, pack, done };

struct LoopRender::Work {
  using Key = std::tuple<Instrument, int, int, int>;

  Song song;
  float peakLinear;
  int frames;
  double framesPerTick;
  StereoBuffer mix;
  engine::ScratchVector<float> roomSend, echoSend;
  std::map<Key, size_t> lastUse;
  std::map<Key, std::vector<float>> rendered;
  Echo echo;
  Reverb reverb;
  int echoWarm, roomWarm;
  DcBlocker blockLeft, blockRight;
  float peak = 0.0f, scale = 0.0f, meanLeft = 0.0f, meanRight = 0.0f, outPeak = 0.0f;
  double sumLeft = 0.0, sumRight = 0.0;
  engine::PackedPcm packed;
  std::vector<int16_t> block;
  Stage stage = Stage::notes;
  int at = 0;  // the next note, or the next frame of the stage

  Work(const Song& s, float peakWanted)
      : song(s), peakLinear(peakWanted), frames(LoopFrames(s)),
        framesPerTick(static_cast<double>(frames) / (s.bars * kTicksPerBar)), mix(frames),
        roomSend(frames, 0.0f), echoSend(frames, 0.0f),
        echo(SecondsToFrames(s.echoBeats * 60.0f / s.bpm), s.echoFeedback, kEchoToneHz),
        reverb(s.reverbSeconds, kRoomDampingHz) {
    // Each repeat is `echoFeedback` of the one before: this many repeats reach kSilenceDb.
    const float repeats = (-kSilenceDb / 20.0f) / -std::log10(song.echoFeedback);
    echoWarm = static_cast<int>(SecondsToFrames(song.echoBeats * 60.0f / song.bpm) * (repeats + 1.0f));
    roomWarm = TailFrames(song.reverbSeconds);
    for (size_t i = 0; i < song.notes.size(); ++i) lastUse[KeyOf(song.notes[i])] = i;
  }

  int GateOf(const Note& note) const {
    return std::max(1, static_cast<int>(std::lround(note.length * framesPerTick * note.voice.gate)));
  }
  Key KeyOf(const Note& note) const {
    Key key{note.voice.instrument, note.midi, GateOf(note), note.variant};
    if (IsDrum(note.voice.instrument)) key = {note.voice.instrument, 0, 0, note.variant};
    if (!HasVariants(note.voice.instrument)) std::get<3>(key) = 0;
    return key;
  }

  // Most notes repeat (drums every bar, chords every few), so each distinct one renders
  // once, and is let go after its last use: a song's parts come one after another, so only
  // the part being mixed holds its notes.
  void MixNote(size_t index) {
    const Note& note = song.notes[index];
    if (note.tick < 0 || note.tick >= song.bars * kTicksPerBar) {
      throw std::invalid_argument(song.name + ": a note at sixteenth " + std::to_string(note.tick) +
                                  " lies outside its " + std::to_string(song.bars) + " bars");
    }
    const Key key = KeyOf(note);
    const int gateFrames = GateOf(note);
    auto it = rendered.find(key);
    if (it == rendered.end()) {
      it = rendered.emplace(key, RenderNote(note.voice.instrument, note.midi, gateFrames, std::get<3>(key))).first;
    }
    const std::vector<float>& sound = it->second;
    double start = note.tick * framesPerTick + (note.tick % 2 ? song.swing * framesPerTick : 0.0);
    int pos = static_cast<int>(std::lround(start)) % frames;
    float gain = note.voice.gain * note.velocity;
    float left, right;
    PanGains(note.voice.pan, left, right);
    float gl = gain * left, gr = gain * right;
    float room = gain * note.voice.reverb, echoGain = gain * note.voice.echo;
    // In runs that do not cross the loop's end, so the adds vectorise.
    for (size_t done = 0; done < sound.size();) {
      size_t run = std::min(sound.size() - done, static_cast<size_t>(frames - pos));
      const float* in = sound.data() + done;
      float* out = mix.samples.data() + 2 * pos;
      for (size_t i = 0; i < run; ++i) {
        out[2 * i] += in[i] * gl;
        out[2 * i + 1] += in[i] * gr;
      }
      if (room != 0.0f) {
        float* r = roomSend.data() + pos;
        for (size_t i = 0; i < run; ++i) r[i] += in[i] * room;
      }
      if (echoGain != 0.0f) {
        float* e = echoSend.data() + pos;
        for (size_t i = 0; i < run; ++i) e[i] += in[i] * echoGain;
      }
      done += run;
      pos = 0;
    }
    if (lastUse[key] == index) rendered.erase(it);
  }

  // Frames [from, to) of the stage.
  void Run(int from, int to) {
    float* out = mix.samples.data();
    float unusedLeft, unusedRight;
    switch (stage) {
      // The sends are periodic, so after a warm-up over the loop's own end the effects
      // produce exactly the tails that a previous lap would have left ringing into this one.
      case Stage::echoWarm:
        for (int k = from; k < to; ++k)
          echo.Process(echoSend[WarmFrame(frames, echoWarm, k)], 0.0f, unusedLeft, unusedRight);
        break;
      case Stage::roomWarm:
        for (int k = from; k < to; ++k) reverb.Process(roomSend[WarmFrame(frames, roomWarm, k)], unusedLeft, unusedRight);
        break;
      case Stage::effects:
        for (int f = from; f < to; ++f) {
          float el, er, rl, rr;
          echo.Process(echoSend[f], 0.0f, el, er);
          reverb.Process(roomSend[f], rl, rr);
          out[2 * f] += song.echoReturn * el + song.reverbReturn * rl;
          out[2 * f + 1] += song.echoReturn * er + song.reverbReturn * rr;
        }
        break;
      // Master: no DC, normalised, gently limited. The blockers warm up on the loop's end
      // before they rewrite the loop in place from the start.
      case Stage::dcWarm:
        for (int k = from; k < to; ++k) {
          const int f = WarmFrame(frames, SecondsToFrames(1.0f), k);
          blockLeft.Process(out[2 * f]);
          blockRight.Process(out[2 * f + 1]);
        }
        break;
      case Stage::dcBlock:
        for (int f = from; f < to; ++f) {
          out[2 * f] = blockLeft.Process(out[2 * f]);
          out[2 * f + 1] = blockRight.Process(out[2 * f + 1]);
          peak = std::max({peak, std::fabs(out[2 * f]), std::fabs(out[2 * f + 1])});
        }
        break;
      case Stage::limit:
        for (int f = from; f < to; ++f) {
          out[2 * f] = SoftClip(out[2 * f] * scale, kLimiterKnee, kLimiterCeiling);
          out[2 * f + 1] = SoftClip(out[2 * f + 1] * scale, kLimiterKnee, kLimiterCeiling);
          sumLeft += out[2 * f];
          sumRight += out[2 * f + 1];
        }
        break;
      // The limiter is not symmetric for lopsided drum hits; take out what offset it left.
      case Stage::centre:
        for (int f = from; f < to; ++f) {
          out[2 * f] -= meanLeft;
          out[2 * f + 1] -= meanRight;
          outPeak = std::max({outPeak, std::fabs(out[2 * f]), std::fabs(out[2 * f + 1])});
        }
        break;
      // To 16 bits at the peak asked for, packed a block at a time.
      case Stage::pack: {
        const float toPeak = outPeak > 0.0f ? peakLinear / outPeak : 0.0f;
        block.resize(static_cast<size_t>(to - from) * 2);
        for (size_t i = 0; i < block.size(); ++i) block[i] = ToSample(out[2 * static_cast<size_t>(from) + i], toPeak);
        packed.Append(block);
        break;
      }
      default:
        break;
    }
  }

  int StageLength() const {
    switch (stage) {
      case Stage::notes: return static_cast<int>(song.notes.size());
      case Stage::echoWarm: return echoWarm;
      case Stage::roomWarm: return roomWarm;
      case Stage::dcWarm: return SecondsToFrames(1.0f);
      case Stage::done: return 0;
      default: return frames;
    }
  }

  // Between stages: what one stage leaves the next.
  void NextStage() {
    switch (stage) {
      case Stage::effects:
        roomSend = {};
        echoSend = {};
        break;
      case Stage::dcBlock: scale = peak > 0.0f ? kMasterDrive / peak : 0.0f; break;
      case Stage::limit:
        meanLeft = static_cast<float>(sumLeft / frames);
        meanRight = static_cast<float>(sumRight / frames);
        break;
      case Stage::centre: packed = engine::PackedPcm::Begin(2); break;
      case Stage::pack:
        packed.Finish();
        mix = StereoBuffer();
        break;
      default: break;
    }
    stage = static_cast<Stage>(static_cast<int>(stage) + 1);
    at = 0;
  }
};

LoopRender::LoopRender(const Song& song, float peakLinear) : work_(std::make_unique<Work>(song, peakLinear)) {}
LoopRender::~LoopRender() = default;

bool LoopRender::Step(double seconds) {
  using Clock = std::chrono::steady_clock;
  const bool timed = seconds < 86400.0;  // a day or more (infinity) is no slice: all of it
  const auto until = timed ? Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))
                           : Clock::time_point::max();
  Work& w = *work_;
  while (w.stage != Stage::done) {
    // A song made for a program that is ending is not kept.
    engine::SceneManager::CheckCancelled();
    const int length = w.StageLength();
    if (w.at >= length) {
      w.NextStage();
      continue;
    }
    if (w.stage == Stage::notes) {
      w.MixNote(static_cast<size_t>(w.at++));
    } else {
      // Whole blocks of the packing, which the other stages follow for their slices:
      // about 0.1 s of sound, well under a millisecond of work.
      const int to = std::min(length, w.at + engine::PackedPcm::kBlockFrames);
      w.Run(w.at, to);
      w.at = to;
    }
    if (timed && Clock::now() >= until) break;
  }
  return w.stage == Stage::done;
}

engine::AudioClipPtr LoopRender::clip() const {
  if (work_->stage != Stage::done) return nullptr;
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = work_->song.name;
  clip->sampleRate = kSampleRate;
  clip->channels = 2;
  clip->packed = work_->packed;
  return clip;
}

engine::AudioClipPtr RenderLoop(const Song& song, float peakLinear) {
  // One song at a time, whichever threads ask: each holds its whole mix and sends in floats
  // (some 20 MB for half a minute) until it is done, and the songs are made in the
  // background, where waiting costs the player nothing.
  static std::mutex oneAtATime;
  std::lock_guard<std::mutex> lock(oneAtATime);
  LoopRender render(song, peakLinear);
  while (!render.Step(std::numeric_limits<double>::infinity())) {
  }
  return render.clip();
}

}  // namespace content::sound

#pragma once
// A step sequencer for seamless music loops. A Song is a list of notes on a grid of
// sixteenths; RenderLoop plays it as one turn of an endless repetition, so every tail that
// runs past the end (note releases, echo, reverb) sounds again at the start and the last
// frame joins the first like any two neighbours.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/sound/Instruments.h"
#include "engine/audio/AudioClip.h"

namespace content::sound {

constexpr int kTicksPerBar = 16;  // the grid: sixteenth notes in 4/4

// How one part sounds: its instrument and where it sits in the mix.
struct Voice {
  Instrument instrument = Instrument::lead;
  float gain = 1.0f;    // linear
  float pan = 0.0f;     // -1 left .. 1 right
  float reverb = 0.0f;  // send to the room, linear
  float echo = 0.0f;    // send to the ping-pong echo, linear
  float gate = 1.0f;    // fraction of its written length a note is held (articulation)
  int transpose = 0;    // semitones added to every pitch, for doubling a line
};

struct Note {
  Voice voice;
  int tick = 0;    // start, in sixteenths from the loop start
  int length = 1;  // written length in sixteenths
  int midi = 60;
  float velocity = 1.0f;
  int variant = 0;
};

struct Song {
  std::string name;
  float bpm = 120.0f;
  int bars = 8;
  float swing = 0.0f;  // fraction of a sixteenth by which the off-beat sixteenths lag
  float reverbSeconds = 1.5f;
  float reverbReturn = 0.5f;
  float echoBeats = 0.75f;  // a dotted eighth
  float echoFeedback = 0.35f;
  float echoReturn = 0.5f;
  std::vector<Note> notes;
};

// Pitch names such as "C4", "F#5", "Bb3" (C4 = 60). Throws std::invalid_argument on anything
// else: the songs are code, so a typo must fail loudly in the tests.
int ParsePitch(std::string_view name);

// Chord tones in semitones above the root, and the root's pitch class, for names such as
// "C", "Am", "G7", "Fmaj7", "Dm7", "Gsus4", "Cadd9", "Bb". Throws std::invalid_argument.
struct Chord {
  int root = 0;  // pitch class, 0 = C
  std::vector<int> tones;
};
Chord ParseChord(std::string_view name);

// Writers. Texts are whitespace-separated tokens; '|' may separate bars and is ignored.
//
// AddLine: one token per step of `ticksPerStep` sixteenths: a pitch starts a note, "-" holds
// the previous one, "." is a rest.
void AddLine(Song& song, const Voice& voice, int startBar, int ticksPerStep,
             std::string_view text, float velocity = 1.0f);

// AddChords: one chord name per bar; `rhythm` is one bar of sixteenths ("x" strikes the
// chord, "-" holds, "." rests), repeated every bar. Tones are voiced inside the octave that
// starts at `lowMidi`, so changes move by small steps.
void AddChords(Song& song, const Voice& voice, int startBar, std::string_view progression,
               std::string_view rhythm, int lowMidi, float velocity = 1.0f);

// AddBass: one chord name per bar; `rhythm` per bar of sixteenths: "R" root, "5" fifth,
// "O" root an octave up, "-" hold, "." rest. The root lies in the octave from `lowMidi`.
void AddBass(Song& song, const Voice& voice, int startBar, std::string_view progression,
             std::string_view rhythm, int lowMidi, float velocity = 1.0f);

// AddArp: one chord name per bar; `pattern` per bar of sixteenths: a digit n plays the n-th
// chord tone counted upwards across octaves from the voicing at `lowMidi`, "." rests.
void AddArp(Song& song, const Voice& voice, int startBar, std::string_view progression,
            std::string_view pattern, int lowMidi, float velocity = 1.0f);

// AddDrums: `pattern` per bar of sixteenths, "x" a full hit, "o" a soft one, "." nothing;
// repeated for `bars` bars. Successive hits cycle through the drum's noise variants.
void AddDrums(Song& song, const Voice& voice, int startBar, int bars, std::string_view pattern);

// The loop's length in frames: the bars at the tempo, rounded to a whole frame.
int LoopFrames(const Song& song);

// Renders the song as a seamless loop whose peak is `peakLinear`, packed (music is long:
// see engine::PackedPcm). Throws std::invalid_argument for a note that starts outside the
// song's bars.
engine::AudioClipPtr RenderLoop(const Song& song, float peakLinear);

// RenderLoop's work in slices, for a thread that cannot stop for a whole song (a browser
// page has only the one): each Step does about `seconds` of it (a note, or a block of
// frames, at a time) and the next goes on from there. The clip is the same to the bit.
class LoopRender {
 public:
  LoopRender(const Song& song, float peakLinear);
  ~LoopRender();
  // True once the clip is made; throws as RenderLoop does.
  bool Step(double seconds);
  engine::AudioClipPtr clip() const;  // once made; nullptr before

 private:
  enum class Stage;
  struct Work;
  std::unique_ptr<Work> work_;
};

}  // namespace content::sound

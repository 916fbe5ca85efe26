// The score notation and the loop renderer the music is built with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "content/sound/Sequencer.h"
#include "content/sound/Songs.h"
#include "content/sound/Wav.h"

namespace content::sound {
namespace {

TEST(Sequencer, PitchNamesFollowMidiNumbering) {
  struct Case {
    const char* name;
    int midi;
  };
  for (const Case& c : {Case{"C4", 60}, Case{"A4", 69}, Case{"F#5", 78}, Case{"Bb3", 58},
                        Case{"Cb4", 59}, Case{"B#3", 60}, Case{"E1", 28}}) {
    EXPECT_EQ(ParsePitch(c.name), c.midi) << c.name;
  }
  for (const char* bad : {"H4", "C", "c4", "C#", "C10", "", "Bbb3"}) {
    EXPECT_THROW(ParsePitch(bad), std::invalid_argument) << bad;
  }
}

TEST(Sequencer, ChordNamesGiveTheirTones) {
  EXPECT_EQ(ParseChord("Am").root, 9);
  EXPECT_EQ(ParseChord("Am").tones, (std::vector<int>{0, 3, 7}));
  EXPECT_EQ(ParseChord("Bb").root, 10);
  EXPECT_EQ(ParseChord("Fmaj7").tones, (std::vector<int>{0, 4, 7, 11}));
  EXPECT_THROW(ParseChord("Cdim"), std::invalid_argument);
  EXPECT_THROW(ParseChord("X"), std::invalid_argument);
}

TEST(Sequencer, WritersPlaceNotesOnTheGrid) {
  Song song;
  Voice voice;
  AddLine(song, voice, 1, 2, "C5 - - . E5 | G5");
  ASSERT_EQ(song.notes.size(), 3u);
  EXPECT_EQ(song.notes[0].tick, 16);
  EXPECT_EQ(song.notes[0].length, 6);
  EXPECT_EQ(song.notes[1].tick, 24);
  EXPECT_EQ(song.notes[1].midi, 76);
  EXPECT_EQ(song.notes[2].tick, 26);

  song.notes.clear();
  AddChords(song, voice, 0, "Cmaj7", "x---............", 57);
  ASSERT_EQ(song.notes.size(), 4u);
  // The major seventh (B) would sit a semitone under the root: it is lifted over the top.
  std::vector<int> pitches;
  for (const Note& n : song.notes) pitches.push_back(n.midi);
  std::sort(pitches.begin(), pitches.end());
  EXPECT_EQ(pitches, (std::vector<int>{60, 64, 67, 71}));
  EXPECT_EQ(song.notes[0].length, 4);

  song.notes.clear();
  AddBass(song, voice, 0, "G", "R-5-O-..........", 36);
  ASSERT_EQ(song.notes.size(), 3u);
  EXPECT_EQ(song.notes[0].midi, 43);
  EXPECT_EQ(song.notes[1].midi, 50);
  EXPECT_EQ(song.notes[2].midi, 55);
}

TEST(Sequencer, MalformedScoresFailLoudly) {
  Song song;
  Voice voice;
  EXPECT_THROW(AddLine(song, voice, 0, 2, "- C4"), std::invalid_argument);
  EXPECT_THROW(AddDrums(song, voice, 0, 1, "x..."), std::invalid_argument);
  EXPECT_THROW(AddDrums(song, voice, 0, 1, "x...y...x...x..."), std::invalid_argument);
  EXPECT_THROW(AddBass(song, voice, 0, "C", "R-7-............", 36), std::invalid_argument);
  EXPECT_THROW(AddArp(song, voice, 0, "C", "0a..............", 60), std::invalid_argument);
  Song tooLong;
  tooLong.bars = 1;
  AddLine(tooLong, voice, 0, 4, "C4 D4 E4 F4 G4");  // a fifth quarter in a bar of four
  EXPECT_THROW(RenderLoop(tooLong, 0.5f), std::invalid_argument);
}

// A note struck on the last sixteenth rings past the end of the loop: its tail must be heard
// at the start, so the seam is as smooth as the rest.
TEST(Sequencer, TailsPastTheEndWrapToTheStart) {
  Song song;
  song.bpm = 120.0f;
  song.bars = 1;
  Voice keys{Instrument::keys, 0.5f, 0.0f, 0.3f, 0.2f, 1.0f};
  AddLine(song, keys, 0, 1, ". . . . . . . . . . . . . . . A4");
  engine::AudioClip clip = *RenderLoop(song, 0.5f);
  ASSERT_EQ(static_cast<int>(clip.frames()), LoopFrames(song));
  ASSERT_EQ(clip.frames(), 88200u);
  const size_t frames = clip.frames();
  clip.samples = clip.Pcm();
  // The note starts 1/8 s before the end; 10 ms into the loop it must still sound clearly.
  double early = 0.0;
  for (size_t f = 441; f < 882; ++f) early = std::max(early, std::fabs(static_cast<double>(clip.samples[2 * f])));
  EXPECT_GT(early, 0.1 * 0.5 * 32767);
  double maxStep = 0.0;
  for (size_t f = 0; f + 1 < frames; ++f) {
    maxStep = std::max(maxStep, std::fabs(static_cast<double>(clip.samples[2 * (f + 1)]) - clip.samples[2 * f]));
  }
  double seam = std::fabs(static_cast<double>(clip.samples[0]) - clip.samples[2 * (frames - 1)]);
  EXPECT_LE(seam, maxStep);
}

// The strongest form of "seamless": one lap rendered alone is the same sound as any lap of
// the music played twice in a row, tails of the previous lap included.
TEST(Sequencer, OneLapEqualsTheSecondLapOfTwo) {
  Song once = MenuSong();
  Song twice = once;
  twice.bars = 2 * once.bars;
  for (const Note& n : once.notes) {
    Note again = n;
    again.tick += once.bars * kTicksPerBar;
    twice.notes.push_back(again);
  }
  const std::vector<int16_t> single = RenderLoop(once, 0.5f)->Pcm();
  const std::vector<int16_t> doubled = RenderLoop(twice, 0.5f)->Pcm();
  ASSERT_EQ(doubled.size(), 2 * single.size());
  const size_t half = single.size();
  int worst = 0;
  for (size_t i = 0; i < half; ++i) {
    worst = std::max(worst, std::abs(single[i] - doubled[half + i]));
  }
  EXPECT_LE(worst, 2);  // rounding of float sums taken in another order
}

// Made in slices of a fraction of a millisecond (a note or a block of frames each), a song is
// the same to the bit as made at once.
TEST(Sequencer, ASongMadeInSlicesIsTheSongMadeAtOnce) {
  const Song song = MenuSong();
  LoopRender render(song, 0.5f);
  int slices = 1;
  while (!render.Step(1e-5)) ++slices;
  EXPECT_GT(slices, static_cast<int>(song.notes.size())) << "a note at most in each";
  const engine::AudioClipPtr sliced = render.clip(), whole = RenderLoop(song, 0.5f);
  ASSERT_TRUE(sliced && sliced->packed);
  EXPECT_TRUE(sliced->packed->bytes == whole->packed->bytes);
  EXPECT_EQ(sliced->frames(), whole->frames());
}

TEST(Wav, EncodesA16BitPcmHeaderAndLittleEndianSamples) {
  engine::AudioClip clip;
  clip.samples = {1, -2, 0x1234, -32767};
  std::vector<uint8_t> bytes = EncodeWav(clip);
  ASSERT_EQ(bytes.size(), 44u + 8u);
  auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
  auto u16 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(u32(4), 44u + 8u - 8u);
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1);       // PCM
  EXPECT_EQ(u16(22), 2);       // channels
  EXPECT_EQ(u32(24), 44100u);  // rate
  EXPECT_EQ(u32(28), 44100u * 4);
  EXPECT_EQ(u16(32), 4);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(u32(40), 8u);
  EXPECT_EQ(u16(44), 1);
  EXPECT_EQ(u16(46), 0xfffe);
  EXPECT_EQ(u16(48), 0x1234);
}

TEST(Wav, UnwritablePathIsOneClearError) {
  engine::AudioClip clip;
  clip.samples = {0, 0};
  try {
    WriteWav(clip, "/nonexistent-dir/x.wav");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-dir/x.wav"), std::string::npos);
  }
}

}  // namespace
}  // namespace content::sound

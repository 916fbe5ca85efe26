/*
 * Builds four looping scores as note data; no audio is made here. Each song function sets up a
 * fresh Song, then lays parts over one another with the Add writers, which append notes from a
 * given start bar, so tune, harmony and drums line up through bar numbers alone. The voice
 * functions give the songs a common mix, and Softer and Octave adapt it for one part. Notes must
 * start inside the song's bars, or RenderLoop throws.
 */
#include "content/sound/Songs.h"

namespace content::sound {

namespace {

// The band. Gains are per note; chords sound three or four notes at once, so theirs are lower.
Voice LeadVoice() { return {Instrument::lead, 0.34f, 0.08f, 0.22f, 0.16f, 0.88f}; }
// The braces fill Voice in its declared order: instrument, gain, pan, reverb, echo, gate. Keys
// thus sit 0.2 to the left, send nothing to the echo and are held for 0.8 of their written length.
Voice KeysVoice() { return {Instrument::keys, 0.17f, -0.2f, 0.28f, 0.0f, 0.8f}; }
Voice BassVoice() { return {Instrument::bass, 0.42f, 0.0f, 0.03f, 0.0f, 0.85f}; }
Voice PluckVoice() { return {Instrument::pluck, 0.25f, 0.35f, 0.18f, 0.22f, 1.0f}; }
Voice PadVoice() { return {Instrument::pad, 0.075f, -0.1f, 0.35f, 0.0f, 1.0f}; }
Voice BellVoice() { return {Instrument::bell, 0.16f, -0.3f, 0.32f, 0.2f, 1.0f}; }
Voice KickVoice() { return {Instrument::kick, 0.62f, 0.0f, 0.02f, 0.0f, 1.0f}; }
Voice SnareVoice() { return {Instrument::snare, 0.85f, 0.05f, 0.16f, 0.0f, 1.0f}; }
Voice HatVoice() { return {Instrument::hat, 0.20f, 0.28f, 0.04f, 0.0f, 1.0f}; }
Voice OpenHatVoice() { return {Instrument::openHat, 0.13f, 0.28f, 0.06f, 0.0f, 1.0f}; }

// Works on a copy and scales gain alone; pan, sends and gate stay. A factor above 1 makes the part
// louder, as for the bell in MenuSong: 0.16 * 1.8 = 0.288.
Voice Softer(Voice v, float factor) {
  v.gain *= factor;
  return v;
}

Voice Octave(Voice v, int octaves) {
  v.transpose += 12 * octaves;
  return v;
}

// Each in-game loop is 16 bars: an eight-bar tune (A) and an eight-bar answer (B) that
// lifts the energy with a pad and arpeggios, ending on the chord that leads back to A.

Song Bounce() {
  Song song;
  song.name = "music-game-1";
  song.bpm = 128.0f;
  song.bars = 16;
  // One name fills one bar, so a covers bars 0 to 7 and b bars 8 to 15.
  const char* a = "C G Am F C G F G";
  const char* b = "Am F C G Am F G G";

  AddLine(song, LeadVoice(), 0, 2,
          "E5 - G5 - E5 D5 C5 - | D5 - - B4 G4 - - . | C5 - E5 - A5 - G5 E5 | F5 - A4 - C5 - F5 - |"
          "E5 - G5 - C6 - B5 A5 | G5 - - D5 B4 - D5 - | C5 - A4 - C5 D5 F5 E5 | D5 - - - . . G4 - |"
          "A5 - - G5 E5 - C5 - | F5 - A5 - G5 - F5 - | E5 - - D5 C5 - E5 - | D5 - B4 - G4 - D5 - |"
          "C5 - E5 - A5 - C6 - | A5 - - G5 F5 - A5 - | G5 - D5 - G5 - B5 - | D6 - B5 - G5 - F5 - |");
  // The lead's B half again, sounding an octave higher at gain 0.16 * 0.45 = 0.072. The text is a
  // second copy, so a changed note must be changed in both.
  AddLine(song, Softer(Octave(BellVoice(), 1), 0.45f), 8, 2,
          "A5 - - G5 E5 - C5 - | F5 - A5 - G5 - F5 - | E5 - - D5 C5 - E5 - | D5 - B4 - G4 - D5 - |"
          "C5 - E5 - A5 - C6 - | A5 - - G5 F5 - A5 - | G5 - D5 - G5 - B5 - | D6 - B5 - G5 - F5 - |");

  AddChords(song, KeysVoice(), 0, a, "..x-..x-..x-..x-", 60);
  AddChords(song, Softer(KeysVoice(), 0.8f), 8, b, "..x-..x-..x-..x-", 60);
  AddChords(song, PadVoice(), 8, b, "x---------------", 55);
  // The chords in b are triads, so digit 3 is the first tone an octave up and 4 the second: the
  // figure climbs past the octave and returns.
  AddArp(song, PluckVoice(), 8, b, "0123432101234321", 67);

  AddBass(song, BassVoice(), 0, a, "R-.RR-.RR-.RO-5-", 36);
  AddBass(song, BassVoice(), 8, b, "R-.RR-.RR-.RO-5-", 36);

  AddDrums(song, KickVoice(), 0, 15, "x...x...x...x...");
  AddDrums(song, KickVoice(), 15, 1, "x...x...x.x.x...");
  // Both halves close alike: seven plain bars, then a fill on ticks 12 to 15 in bars 7 and 15.
  for (int bar : {0, 8}) {
    AddDrums(song, SnareVoice(), bar, 7, "....x.......x...");
    AddDrums(song, SnareVoice(), bar + 7, 1, "....x.......xoxx");
  }
  AddDrums(song, HatVoice(), 0, 8, "o.x.o.x.o.x.o.x.");
  AddDrums(song, HatVoice(), 8, 8, "o.o.o.o.o.o.o.o.");
  AddDrums(song, OpenHatVoice(), 8, 8, "..x...x...x...x.");
  return song;
}

Song Sprint() {
  Song song;
  song.name = "music-game-2";
  song.bpm = 140.0f;
  song.bars = 16;
  const char* a = "G Em C D G Em C D";
  const char* b = "Em C G D Em C Am D";

  AddLine(song, LeadVoice(), 0, 2,
          "D5 . G5 . B5 - A5 G5 | B5 - G5 - E5 - - . | C5 . E5 . G5 - A5 G5 | F#5 - - - A5 - - . |"
          "D5 . G5 . B5 - A5 G5 | B5 - D6 - B5 - G5 - | A5 - G5 - E5 - C5 - | D5 - - - F#5 - A5 - |"
          "G5 - - F#5 E5 - B4 - | C5 - E5 - G5 - E5 - | D5 - - G5 B5 - A5 - | A5 - F#5 - D5 - - . |"
          "E5 - G5 - B5 - E6 - | C6 - B5 - G5 - E5 - | A5 - - - C6 - B5 A5 | F#5 - - - D5 - - . |");
  // Doubles the lead's B half an octave below, from a copy of the text that must be kept in step.
  AddLine(song, Softer(Octave(LeadVoice(), -1), 0.35f), 8, 2,
          "G5 - - F#5 E5 - B4 - | C5 - E5 - G5 - E5 - | D5 - - G5 B5 - A5 - | A5 - F#5 - D5 - - . |"
          "E5 - G5 - B5 - E6 - | C6 - B5 - G5 - E5 - | A5 - - - C6 - B5 A5 | F#5 - - - D5 - - . |");

  // Groups of three sixteenths run across the four-sixteenth beats; the last group has four, 4 * 3
  // + 4 = 16, so the figure starts afresh on each bar line.
  AddArp(song, PluckVoice(), 0, a, "0120120120120123", 67);
  AddArp(song, Softer(PluckVoice(), 0.9f), 8, b, "0120120120120123", 67);
  AddChords(song, KeysVoice(), 8, b, "x--x--x-x--x--x-", 59);
  AddChords(song, PadVoice(), 8, b, "x---------------", 55);

  // Roots are placed from 38 to 49, so D is the lowest at 38 while C lands up at 48.
  AddBass(song, BassVoice(), 0, a, "R-O-R-O-R-O-5-O-", 38);
  AddBass(song, BassVoice(), 8, b, "R-O-R-O-R-O-5-O-", 38);

  AddDrums(song, KickVoice(), 0, 8, "x.....x.x...x...");
  AddDrums(song, KickVoice(), 8, 8, "x...x...x...x...");
  for (int bar : {0, 8}) {
    AddDrums(song, SnareVoice(), bar, 7, "....x.......x...");
    AddDrums(song, SnareVoice(), bar + 7, 1, "....x...x.x.xoxx");
  }
  AddDrums(song, Softer(HatVoice(), 0.7f), 0, 16, "xoxoxoxoxoxoxoxo");
  AddDrums(song, OpenHatVoice(), 8, 8, "..............x.");
  return song;
}

Song Skip() {
  Song song;
  song.name = "music-game-3";
  song.bpm = 136.0f;
  song.bars = 16;
  const char* a = "F C Dm Bb F C Bb C";
  const char* b = "Dm Bb F C Dm Bb C C";

  AddLine(song, LeadVoice(), 0, 2,
          "A5 - C6 - A5 - F5 - | G5 - E5 - C5 - - . | D5 - F5 - A5 - D6 - | D6 - C6 - Bb5 - F5 - |"
          "A5 - C6 - A5 - F5 - | G5 - - E5 G5 - C6 - | Bb5 - A5 - G5 - F5 - | E5 - - - G5 - - . |"
          "F5 - - D5 F5 - A5 - | Bb5 - - A5 G5 - F5 - | A5 - - G5 F5 - C5 - | E5 - G5 - C6 - - . |"
          "D6 - - C6 A5 - F5 - | D6 - - C6 Bb5 - D6 - | C6 - - - G5 - - - | G5 - Bb5 - C6 - - . |");
  // A slower counter-tune: four tokens of four sixteenths make a bar. Its notes belong to the
  // chord b has in that bar, such as A5 and F5 over Dm, so a changed chord needs new notes here.
  AddLine(song, Softer(BellVoice(), 0.55f), 8, 4,
          "A5 - F5 - | Bb5 - F5 - | C6 - A5 - | G5 - E5 - | A5 - F5 - | Bb5 - D6 - | C6 - - - | E5 - G5 - |");

  AddChords(song, KeysVoice(), 0, a, "x--x--x-..x-..x-", 58);
  AddChords(song, Softer(KeysVoice(), 0.8f), 8, b, "x--x--x-..x-..x-", 58);
  AddChords(song, PadVoice(), 8, b, "x---------------", 53);
  AddArp(song, PluckVoice(), 8, b, "0.2.1.3.2.4.3.1.", 65);

  AddBass(song, BassVoice(), 0, a, "R--R--R-5--5--O-", 36);
  AddBass(song, BassVoice(), 8, b, "R--R--R-5--5--O-", 36);

  AddDrums(song, KickVoice(), 0, 8, "x.......x.x.....");
  AddDrums(song, KickVoice(), 8, 7, "x...x...x...x...");
  AddDrums(song, KickVoice(), 15, 1, "x...x...x.x.x.x.");
  for (int bar : {0, 8}) {
    AddDrums(song, SnareVoice(), bar, 7, "....x.......x...");
    AddDrums(song, SnareVoice(), bar + 7, 1, "....x.......xxox");
  }
  AddDrums(song, HatVoice(), 0, 16, "x.x.x.xox.x.x.xo");
  AddDrums(song, OpenHatVoice(), 0, 16, "......x.......x.");
  return song;
}

}  // namespace

// Slower, swung and softer: keys, a bell tune and brushed drums for the menus.
Song MenuSong() {
  Song song;
  song.name = "music-menu";
  song.bpm = 96.0f;
  song.bars = 8;
  song.swing = 0.28f;
  song.reverbSeconds = 1.9f;
  song.reverbReturn = 0.6f;
  const char* chords = "Cmaj7 Am7 Fmaj7 G Cmaj7 Am7 Dm7 G";

  AddLine(song, Softer(BellVoice(), 1.8f), 0, 2,
          "G5 - - - E5 - D5 - | C5 - - - E5 - - . | A5 - - G5 F5 - E5 - | D5 - - - - - . . |"
          "G5 - - - E5 - G5 - | C6 - - - B5 - A5 - | F5 - - - A5 - G5 - | D5 - - - B4 - - . |");
  AddLine(song, Softer(LeadVoice(), 0.55f), 4, 2,
          "G4 - - - E4 - G4 - | C5 - - - B4 - A4 - | F4 - - - A4 - G4 - | D4 - - - B3 - - . |");

  AddChords(song, KeysVoice(), 0, chords, "x-----x---x-----", 57);
  AddChords(song, Softer(PadVoice(), 0.8f), 0, chords, "x---------------", 52);
  // Enters at bar 4, so its four names must match the second half of chords. On the seventh chords
  // digit 4 is the first tone an octave up; on the plain G that is digit 3.
  AddArp(song, Softer(PluckVoice(), 0.7f), 4, "Cmaj7 Am7 Dm7 G", "0.1.2.3.4.3.2.1.", 64);
  AddBass(song, Softer(BassVoice(), 0.85f), 0, chords, "R-----R-----5-O-", 36);

  AddDrums(song, Softer(KickVoice(), 0.75f), 0, 8, "x.........x.....");
  AddDrums(song, Softer(SnareVoice(), 0.7f), 0, 8, "........o.......");
  AddDrums(song, Softer(HatVoice(), 0.8f), 0, 8, "o.x.o.x.o.x.o.x.");
  return song;
}

// SoundLibrary picks songs from this list by index and its table names them in the same order, so
// moving one here would file it under another's name.
std::vector<Song> InGameSongs() { return {Bounce(), Sprint(), Skip()}; }

}  // namespace content::sound

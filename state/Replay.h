#pragma once
// A recorded run: what a play scene was started from (the scene, the random generator's
// place, the clock, the progress and settings its build and play read, the screen's shape)
// and every frame's time and input as the run took it. Fed back to the same build it plays
// the same run again, to the bit. The file format is in docs/replay-format.md; reading
// checks it whole before anything is used, so a damaged file is refused, never half-played.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Input.h"
#include "engine/render/Letterbox.h"

struct Replay {
  // The format's version; a file of a later one is refused rather than misread.
  static constexpr int kVersion = 1;
  // Frame times in whole ticks of this many seconds take a byte or two each; a window's
  // frames are timed in them for that (a 1/60 s frame is 256 ticks, to the bit).
  static constexpr float kTick = 1.0f / 15360.0f;

  // One frame of the run: the real time the engine was given (seconds) and the input that
  // took effect in it, in arrival order.
  struct Frame {
    float dt = 0;
    std::vector<engine::InputEvent> events;
    // The screen took this shape (canvas units) before the frame's input.
    bool screenChanged = false;
    engine::CanvasArea visible, safe;
  };

  std::string build;  // the identity of the build that recorded it (ReplayBuildIdentity)
  int scene = 0;      // build index of the play scene
  // The random generator just before the scene was built.
  uint64_t seed = 0, draws = 0;
  // The clock then (engine::Time).
  uint64_t frameCount = 0;
  float time = 0, unscaledTime = 0, timeScale = 1;
  double accumulator = 0;  // scaled seconds not yet stepped
  engine::Input::Held held;  // keys and pointers held as the scene was built

  // Progress the scene reads as it is built and played.
  int colorMode = 1, gameMode = 1, currentLevel = 0, coins = 0;
  int face = 0;           // the ball's face
  std::vector<long long> records;  // each game mode's record before the run (slot 0 is none's)
  int stars = 0;          // the played level's stars before the run (a repeat win pays less)
  bool firstTimeNormal = true, firstTimeEndless = true;
  std::vector<bool> tipsShown;  // by game mode: its tip has been shown (slot 0 is none's)

  // Settings that change play: which key is which colour, the mirrored tray, mixing by taps,
  // the run's switches; and two that change only the picture, so a replay looks the same.
  std::array<engine::KeyCode, 3> colourKeys = {engine::KeyCode::J, engine::KeyCode::K, engine::KeyCode::L};
  bool leftHanded = false;
  int tapMixing = 0;  // PlayerSettings::TapMixing
  bool colourMarks = true, reducedMotion = false;
  bool autoplay = false, autostart = false;
  std::string ads;  // the offline ad service's forced mode, "" for none

  // The screen's shape at the start, in canvas units; a change during the run is an event.
  engine::CanvasArea visible, safe;

  // What the run reached, as the run's own last line says it ("won score 40").
  std::string outcome;
  long long score = 0;

  std::vector<Frame> frames;

  // A won run beats a lost one; then the higher score; then, for equal scores, the shorter
  // run. A file kept as a best run is replaced only by a better one.
  bool BetterThan(const Replay& other) const;
  bool won() const { return outcome.rfind("won", 0) == 0; }
};

enum class ReplayRead {
  ok,
  foreign,        // not a replay file at all
  futureVersion,  // a later format than this build reads
  oldVersion,     // an earlier format no longer read
  truncated,      // shorter than it says it is
  damaged,        // its checksum or its contents do not hold together
  otherBuild,     // recorded by another build of the game: it would not play the same
  unreadable,     // the file could not be read
};

// The identity of this build's play: a digest of the game's sources and level data, the
// same for the desktop and the browser build of one source tree.
const std::string& ReplayBuildIdentity();

std::string EncodeReplay(const Replay& replay);
// The payload's checksum as the head keeps it (CRC-32, as zip and PNG use).
uint32_t ReplayChecksum(std::string_view payload);
// Fills *out from the bytes; anything but ok leaves it as it was and puts the reason in
// *why, one line ("truncated: 812 of 1,024 bytes").
ReplayRead DecodeReplay(const std::string& bytes, Replay* out, std::string* why = nullptr);

// Whole files, written atomically (a crash leaves the old file or the new one). The reader
// refuses files over kMaxReplayBytes before reading them.
bool WriteReplay(const std::string& path, const Replay& replay, std::string* why = nullptr);
ReplayRead ReadReplay(const std::string& path, Replay* out, std::string* why = nullptr);
// Four hours of play with input on every frame stays well under this.
constexpr std::size_t kMaxReplayBytes = std::size_t(16) << 20;

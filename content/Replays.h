#pragma once
// Recorded runs: every play scene's run is recorded from its build to its result (or to the
// scene's end), and a recorded run is played back in the real scene by feeding it the same
// frames. Process-wide; RegisterScenes starts the recording, and the program (or a test)
// drives playback between frames.
#include <string>

#include "content/scenes/SceneOptions.h"
#include "state/Replay.h"

namespace content {

// Starts recording every play scene's run (once per process; later calls do nothing).
// RegisterScenes calls both, the second with the switches a recording keeps.
void RecordRuns();
void NoteSceneOptions(const SceneOptions& options);
// The run recorded last: finished at its result, or by FinishRun. Null before any.
const Replay* LastRun();
// Ends the run being recorded with its outcome as it stands ("playing score 5" for one cut
// short), so it becomes LastRun. Does nothing when no run is being recorded.
void FinishRun();

// The player's best run of each level and each endless mode, kept in the data directory
// (replays/, beside the saves, which it leaves alone): a finished run replaces the one kept
// only when it is better (Replay::BetterThan); one of another build, or damaged, counts as
// none. A run longer than kMaxBestRunBytes is not kept, so the folder stays small.
std::string BestRunPath(int buildIndex);
// The best run kept for this play scene, or false (none, or none this build plays).
bool ReadBestRun(int buildIndex, Replay* out);
constexpr size_t kMaxBestRunBytes = size_t(2) << 20;

// Starts playing a run back, between frames: the state the run began in is put back, its
// scene built at once, and the player's progress and settings are kept aside until the
// replay ends (nothing it plays is saved). False with *why when its scene is not in this
// build.
bool StartReplay(const Replay& replay, std::string* why = nullptr);
bool ReplayPlaying();
// The replay being played, or null.
const Replay* PlayingReplay();
// Frames of the replay played so far.
size_t ReplayFramesPlayed();
// Plays its next frame (its input queued, its frame time given to the engine); false when
// none is left or none plays. Between frames only.
bool StepReplay();
// Ends the replay: the player's progress and settings come back as they were.
void EndReplay();

// A replay asked for from a control (the result screen, a select screen): it starts at the
// next PlayReplayFrame, between frames.
void RequestReplay(const Replay& replay);
// For the program's frame loop, each frame shown: starts a replay asked for and plays the
// one on: the player's own input goes to the replay's controls alone, and the run's frames
// play at the speed they set. True when it took the frame; false when the program runs its
// own (no replay, or the player has just left one for the select screen it came from).
bool PlayReplayFrame();

}  // namespace content

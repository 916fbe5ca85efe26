#pragma once
// Whole runs of one play scene, headless and in this process, for the level tool's report
// and the tests: with the game's auto-play switch, or played by the Bot. Each run starts
// from a fresh engine (Engine::Reset) with its own seed; saved progress goes to whatever
// data directory the caller has set.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/Bot.h"

namespace app {

// A level that takes longer than this (frames of 1/60 s) is called stuck.
constexpr int kRunFrameLimit = 60 * 60 * 4;

struct LevelRun {
  int buildIndex = 0;
  unsigned seed = 1;
  bool autoplay = false;
  std::optional<float> botReaction;  // seconds; the bot plays when set
  int frameLimit = kRunFrameLimit;
  int colorMode = 1;        // Game::colorMode: 1 is three colours
  bool onePointer = false;  // the bot taps with the mouse alone
  bool person = false;      // the bot plays as a person (PersonModel), its draws from `seed`
};

struct RunOutcome {
  bool won = false;
  bool stuck = false;   // neither won nor lost within the frame limit
  int frames = 0;       // frames until the result showed
  Bot::Record bot;      // what the bot met, when it played
};

RunOutcome RunLevelOnce(const LevelRun& run);

// `huebound-levels report [--levels A-B] [--seeds N] [--jobs N]`: a table of every level
// (mode, walls, auto-play's frames to win and its wins over the seeds, the bot's win rates
// at 300 and 450 ms and as a person, the shortest decision time), then the bot's means by
// page. Returns the exit status.
// The shortest decision a level gives, as the report measures it: the least time from a
// wall's colour becoming known to the contact, over the 300 ms bot's runs with seeds 1 to
// `seeds` of this play scene; infinity when no run met a decision.
float ShortestDecision(int buildIndex, int seeds);

// Under this (s) a decision is faster than a person reliably makes it: a choice among three
// colours takes a person half a second at the median (PersonModel), and most of them longer
// than this.
constexpr float kPersonDecisionSeconds = 0.45f;

// Runs work(0) ... work(count - 1) shared out among `jobs` worker processes (the engine is
// one per process; 0 is one per processor), each saving progress to a scratch directory of
// its own, and returns each item's line (a newline in it becomes a space), or nothing for an
// item whose worker died first. Sets *error when the workers cannot be started.
std::vector<std::optional<std::string>> InWorkers(int count, int jobs, const std::function<std::string(int)>& work,
                                                 std::string* error);

int RunReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app

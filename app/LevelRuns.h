#pragma once
// Whole runs of one play scene, headless and in this process, for the level tool's report
// and the tests: with the game's auto-play switch, or played by the Bot. Each run starts
// from a fresh engine (Engine::Reset) with its own seed; saved progress goes to whatever
// data directory the caller has set.
#include <array>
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
// at 300 and 450 ms and as a person in each colour mode, the shortest decision time), then
// the bot's means by page. Returns the exit status.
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

// How the person model fares on one numbered level.
struct PersonRates {
  int level = 0;
  int gameMode = 0;
  std::array<double, 5> won{};  // per cent of seeds won, by colour mode 1 to 4 (slot 0 unused)
};

// The curve the levels are shaped to, as the person plays them in three colours: the first
// page all but always won, each page harder than the one before, the last page won about
// two times in three.
constexpr int kLevelsPerPage = 12;  // as the level select shows them
constexpr double kCurveFirstPage = 97;
constexpr double kCurveLastPage[2] = {55, 75};
// No level won by fewer than two people in five...
constexpr double kCurveLowestLevel = 40;
// ... and no wall in the curve: a level at most this many points harder than the one before
// it, except the first of a page that brings a mode the player has not met.
constexpr double kCurveLargestStep = 20;
// On the first pages, each of a level's stars stays within reach: its colour modes of 4, 6
// and 6 swapping colours each won in at least a third of the seeds.
constexpr int kStarPages = 4;

// Where levels (in order, colour modes 2-4 needed on the star pages only) leave that curve,
// one line each; empty when they keep to it.
std::vector<std::string> CurveFaults(const std::vector<PersonRates>& levels);

// `huebound-levels curve [--seeds N] [--jobs N]`: plays every numbered level as a person
// (on the star pages in each colour mode), prints the rates, the page means and the
// curve's faults; exit 1 when there is one.
int RunCurve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app

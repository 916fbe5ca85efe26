#pragma once
// The score card a player shares: a square picture of the run (the mode, the date, the
// score and the ball with the player's face), painted by code like the rest of the art, and
// what the result screen's "Share" hands to the platform (engine::Share): the card and the
// run's replay file.
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Share.h"
#include "engine/render/Image.h"

namespace content {

struct ScoreCard {
  int gameMode = 1;    // 1 jump, 2 in-box, 3 cannon, 4 fall
  bool daily = false;  // a daily run; else the mode's or the level's best run
  int level = 0;       // the numbered level played (1 to 84), 0 for an endless run
  std::string date;    // "2027-01-04": the daily run's day, or the day it was played
  long long score = 0;
  int face = 0;  // 0 to 26
};

// The card's side in pixels.
constexpr int kScoreCardSize = 1080;

// nullopt where this build cannot paint text (a test program without the window backend).
std::optional<engine::Image> PaintScoreCard(const ScoreCard& card);

// The file names a share uses: "huebound-daily-jump-2027-01-04",
// "huebound-best-jump-2027-01-04" and "huebound-best-level-12-2027-01-04", before their
// extension (the replay's is the game's own, ".hbr").
std::string ShareStem(const ScoreCard& card);

// Whether the run on the result screen is the one now kept as its scene's best run.
bool RunIsKeptBest();

// The card of the run that just ended (from the game's state) and its recording (the replay
// file, "<stem>.replay"), offered to the player. Returns the line the result screen shows:
// where the files went on the desktop, or what failed.
std::string ShareRun();

// The card of the run on screen now, as ShareRun would make it.
ScoreCard CardOfThisRun();

}  // namespace content

#pragma once
// The level checker behind `huebound-levels check`: reads a level file as the game reads it
// and finds what would make the level unfair or unplayable, one line per problem naming the
// file and the wall, e.g.
//   level-05.json: walls[3]: overlaps walls[4]
// What it looks for: walls overlapping each other, the ball's start or the outer frame;
// walls outside the view or out of the ball's reach; jump arcs through another wall; in-box
// and cannon targets hidden behind other walls; fall templates wider than the view; the
// game mode, the hit count or the target choice out of range. A file the game refuses to
// read is one problem, the game's own error line.
#include <string>
#include <vector>

#include "content/levels/LevelData.h"

namespace content {

// The problems of level data already read; `name` heads every line (the file's name).
std::vector<std::string> CheckLevel(const LevelData& level, const std::string& name);
// Reads the file the way the game does, then checks it.
std::vector<std::string> CheckLevelFile(const std::string& path);

// Ranges the checker holds levels to.
constexpr int kMaxFallHits = 100;        // good contacts a fall level may ask for
constexpr int kMaxFallFrameOdds = 13;    // a fall level's randomTargetFactor (frame odds)

}  // namespace content

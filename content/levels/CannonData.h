#pragma once
// What a cannon level asks of its walls beyond the rest of the level file (the cannon's own
// block is read by the cannon's row of the mode table).
#include <string>
#include <vector>

namespace content {

struct WallData;

// A good hit shrinks an over-sized wall by 0.5 on both axes until it is no wider than 1.1;
// the walls of a cannon level must keep a positive height through every shrink. Throws
// LevelDataError naming the file and the wall.
void CheckCannonWalls(const std::vector<WallData>& walls, const std::string& file);

}  // namespace content

#pragma once
// The cannon of a cannon level (game mode 3): where it stands and the shape of its barrel,
// read from the level file's "cannon" block:
//   "cannon": {"position": [0, 1], "seat": 0, "muzzle": 1.5, "barrelLength": 1.7}
// The barrel lies along the cannon's own x axis through its position, so a shot leaves
// straight towards the point the cannon aims at; the seat and the muzzle are distances
// along it from the pivot (metres).
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace content {

struct WallData;

struct CannonData {
  engine::Vector2 position{0, 0};  // the pivot the aim is measured from, metres
  float seat = 0;                  // where the ball rests between shots
  float muzzle = 1.5f;             // where the barrel's ray starts; beyond the seat
  float barrelLength = 1.7f;       // the drawn barrel, from the pivot
  // The seat in the world before the cannon first turns (the barrel points along +x).
  engine::Vector2 seatPosition() const { return position + engine::Vector2(seat, 0); }
};

// Reads and checks the block; throws LevelDataError naming file and field.
CannonData ReadCannonData(const nlohmann::json& block, const std::string& file);
// A good hit shrinks an over-sized wall by 0.5 on both axes until it is no wider than 1.1;
// the walls of a cannon level must keep a positive height through every shrink.
void CheckCannonWalls(const std::vector<WallData>& walls, const std::string& file);

}  // namespace content

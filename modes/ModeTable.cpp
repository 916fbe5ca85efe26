#include "modes/ModeTable.h"

#include <algorithm>

#include "modes/Cannon.h"
#include "modes/JumpingBall.h"
#include "state/Mode.h"

namespace modes {
namespace {

using MyFunctions::Mode;

ModeRow JumpRow() {
  ModeRow row;
  row.gameMode = Mode::jump;
  row.name = "jump";
  row.block = "jump";
  row.readBlock = [](const BlockReader& r, ModeBlocks& blocks) {
    JumpData& j = blocks.jump;
    r.integer("hits", j.hits);
    r.number("upFactor", j.upFactor);
    r.number("maxX", j.maxX);
    r.number("maxY", j.maxY);
    r.boolean("checkUpperWall", j.checkUpperWall);
    r.number("ballToWallOffset", j.ballToWallOffset);
  };
  row.addController = [](engine::GameObject& ball, const ModeBlocks& blocks) -> engine::Component* {
    auto* jumping = ball.AddComponent<JumpingBall>();
    jumping->Apply(blocks.jump);
    return jumping;
  };
  row.addKillZone = [](engine::GameObject& zone) { zone.AddComponent<DestroyColliderJump>(); };
  return row;
}

// The cannon itself is a scene object of its own, with art: the scene builder makes it
// from the same block.
ModeRow CannonRow() {
  ModeRow row;
  row.gameMode = Mode::cannon;
  row.name = "cannon";
  row.block = "cannon";
  row.readBlock = [](const BlockReader& r, ModeBlocks& blocks) { blocks.cannon.Read(r); };
  row.addController = [](engine::GameObject& ball, const ModeBlocks&) -> engine::Component* {
    return ball.AddComponent<ProjectileBall>();
  };
  return row;
}

// A mode whose controller is not built yet: its levels load and play nothing.
ModeRow Pending(int gameMode, const char* name) {
  ModeRow row;
  row.gameMode = gameMode;
  row.name = name;
  return row;
}

std::vector<ModeRow>& Table() {
  static std::vector<ModeRow> rows = {
      JumpRow(),
      Pending(Mode::inBox, "in-box"),
      CannonRow(),
      Pending(Mode::fall, "fall"),
  };
  return rows;
}

}  // namespace

const std::vector<ModeRow>& Modes() { return Table(); }

const ModeRow* FindMode(int gameMode) {
  for (const ModeRow& row : Table())
    if (row.gameMode == gameMode) return &row;
  return nullptr;
}

void RegisterMode(ModeRow row) {
  std::vector<ModeRow>& rows = Table();
  RemoveMode(row.gameMode);
  auto at = std::find_if(rows.begin(), rows.end(), [&](const ModeRow& r) { return r.gameMode > row.gameMode; });
  rows.insert(at, std::move(row));
}

void RemoveMode(int gameMode) {
  std::erase_if(Table(), [&](const ModeRow& r) { return r.gameMode == gameMode; });
}

}  // namespace modes

#include "modes/ModeTable.h"

#include <algorithm>

#include "modes/FallingBall.h"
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

ModeRow FallRow() {
  ModeRow row;
  row.gameMode = Mode::fall;
  row.name = "fall";
  row.block = "fall";
  row.placesWalls = false;
  row.readBlock = [](const BlockReader& r, ModeBlocks& blocks) {
    FallData& f = blocks.fall;
    r.integer("hits", f.hits);
    r.objects("wallTemplates", [&](const BlockReader& item) {
      FallWallData wall;
      item.vector2("scale", wall.scale);
      if (wall.scale.x <= 0 || wall.scale.y <= 0) item.fail("scale", "must be positive");
      item.number("bounciness", wall.bounciness);
      if (wall.bounciness < 0 || wall.bounciness > 1) item.fail("bounciness", "expected a number from 0 to 1");
      f.wallTemplates.push_back(wall);
    });
  };
  row.addController = [](engine::GameObject& ball, const ModeBlocks& blocks) -> engine::Component* {
    auto* falling = ball.AddComponent<FallingBall>();
    falling->Apply(blocks.fall);
    return falling;
  };
  row.addKillZone = [](engine::GameObject& zone) { zone.AddComponent<DestroyColliderFall>(); };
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
      Pending(Mode::cannon, "cannon"),
      FallRow(),
  };
  return rows;
}

WallMaker& TheWallMaker() {
  static WallMaker maker;
  return maker;
}

}  // namespace

const std::vector<ModeRow>& Modes() { return Table(); }

void SetWallMaker(WallMaker maker) { TheWallMaker() = std::move(maker); }
const WallMaker& wallMaker() { return TheWallMaker(); }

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

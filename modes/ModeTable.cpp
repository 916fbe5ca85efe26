#include "modes/ModeTable.h"

#include <algorithm>

#include "modes/InBoxBall.h"
#include "modes/JumpingBall.h"
#include "playfield/Ball.h"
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

ModeRow InBoxRow() {
  ModeRow row;
  row.gameMode = Mode::inBox;
  row.name = "in-box";
  row.block = "inBox";
  row.readBlock = [](const BlockReader& r, ModeBlocks& blocks) {
    InBoxData& b = blocks.inBox;
    r.integer("hits", b.hits);
    r.number("minDistanceToReverse", b.minDistanceToReverse);
  };
  row.addController = [](engine::GameObject& ball, const ModeBlocks& blocks) -> engine::Component* {
    auto* inBox = ball.AddComponent<InBoxBall>();
    inBox->Apply(blocks.inBox);
    return inBox;
  };
  // A box of walls closed by the outer frame: the frame catches the ball wherever the walls
  // leave a gap, so it must be there and hold the ball and every wall. An over-sized wall
  // loses 0.5 of its scale on both axes at each shrink, so it must be thick enough to keep
  // a positive height through all of them.
  row.checkLevel = [](const LevelFacts& level) {
    if (level.blocks.inBox.minDistanceToReverse < 0) level.fail("inBox.minDistanceToReverse", "must not be negative");
    if (!level.hasOuterFrame) level.fail("outerFrame", "an in-box level needs an outer frame to close its box");
    auto inside = [&](engine::Vector2 p) {
      return p.x > level.outerMin.x && p.x < level.outerMax.x && p.y > level.outerMin.y && p.y < level.outerMax.y;
    };
    if (!inside(level.ballStart)) level.fail("ball.position", "outside the outer frame");
    for (size_t i = 0; i < level.walls.size(); ++i) {
      const std::string at = "walls[" + std::to_string(i) + "]";
      const LevelFacts::Wall& w = level.walls[i];
      if (!inside(w.position)) level.fail(at + ".position", "outside the outer frame");
      // As the game shrinks it: in single precision, judged over-sized as the Ball judges it.
      int shrinks = 0;
      float height = w.scale.y;
      for (float x = w.scale.x; static_cast<double>(x) > Ball::kOverSizedScale; x -= InBoxBall::kShrinkStep) {
        ++shrinks;
        height -= InBoxBall::kShrinkStep;
      }
      if (height <= 0)
        level.fail(at + ".scale", "an over-sized in-box wall shrinks by 0.5 on both axes " + std::to_string(shrinks) +
                                      " times; its y scale must stay above 0");
    }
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
      InBoxRow(),
      Pending(Mode::cannon, "cannon"),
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

#include "modes/ModeTable.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Engine.h"
#include "modes/Cannon.h"
#include "modes/FallingBall.h"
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
    if (j.hits < 0) r.fail("hits", "must not be negative");
    r.number("upFactor", j.upFactor);
    if (j.upFactor < 0) r.fail("upFactor", "must not be negative: a hop rises above its target");
    r.number("maxX", j.maxX);
    r.number("maxY", j.maxY);
    r.boolean("checkUpperWall", j.checkUpperWall);
    r.number("ballToWallOffset", j.ballToWallOffset);
    // Walls this far below the ball are passed; below 0, so would the wall it is bound for.
    if (j.ballToWallOffset < 0) r.fail("ballToWallOffset", "must not be negative");
  };
  row.addController = [](engine::GameObject& ball, const ModeBlocks& blocks) -> engine::Component* {
    auto* jumping = ball.AddComponent<JumpingBall>();
    jumping->Apply(blocks.jump);
    return jumping;
  };
  row.addKillZone = [](engine::GameObject& zone) { zone.AddComponent<DestroyColliderJump>(); };
  return row;
}

// In the modes that shrink an over-sized wall on a good hit (by `step` on both axes, until it
// is no longer over-sized), every wall must keep a positive height through all its shrinks.
void CheckShrinkingWalls(const LevelFacts& level, float step) {
  for (size_t i = 0; i < level.walls.size(); ++i) {
    // As the game shrinks it: in single precision, judged over-sized as the Ball judges it.
    int shrinks = 0;
    float height = level.walls[i].scale.y;
    for (float x = level.walls[i].scale.x; static_cast<double>(x) > Ball::kOverSizedScale; x -= step) {
      ++shrinks;
      height -= step;
    }
    if (height <= 0) {
      std::ostringstream what;
      what << "a good hit shrinks this wall " << shrinks << " times by " << step << "; its height scale must stay above 0";
      level.fail("walls[" + std::to_string(i) + "].scale", what.str());
    }
  }
}

ModeRow InBoxRow() {
  ModeRow row;
  row.gameMode = Mode::inBox;
  row.name = "in-box";
  row.block = "inBox";
  row.readBlock = [](const BlockReader& r, ModeBlocks& blocks) {
    InBoxData& b = blocks.inBox;
    r.integer("hits", b.hits);
    if (b.hits < 0) r.fail("hits", "must not be negative");
    r.number("minDistanceToReverse", b.minDistanceToReverse);
  };
  row.addController = [](engine::GameObject& ball, const ModeBlocks& blocks) -> engine::Component* {
    auto* inBox = ball.AddComponent<InBoxBall>();
    inBox->Apply(blocks.inBox);
    return inBox;
  };
  // A box of walls closed by the outer frame: the frame catches the ball wherever the walls
  // leave a gap, so it must be there and hold the ball and every wall.
  row.checkLevel = [](const LevelFacts& level) {
    if (level.blocks.inBox.minDistanceToReverse < 0) level.fail("inBox.minDistanceToReverse", "must not be negative");
    if (!level.hasOuterFrame) level.fail("outerFrame", "an in-box level needs an outer frame to close its box");
    auto inside = [&](engine::Vector2 p) {
      return p.x > level.outerMin.x && p.x < level.outerMax.x && p.y > level.outerMin.y && p.y < level.outerMax.y;
    };
    if (!inside(level.ballStart)) level.fail("ball.position", "outside the outer frame");
    for (size_t i = 0; i < level.walls.size(); ++i)
      if (!inside(level.walls[i].position)) level.fail("walls[" + std::to_string(i) + "].position", "outside the outer frame");
    CheckShrinkingWalls(level, InBoxBall::kShrinkStep);
  };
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
  row.checkLevel = [](const LevelFacts& level) { CheckShrinkingWalls(level, ProjectileBall::kShrinkStep); };
  // The ball rests in the cannon's seat between shots, and starts there.
  row.ballStart = [](const ModeBlocks& blocks) { return blocks.cannon.seatPosition(); };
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
    if (f.hits < 0) r.fail("hits", "must not be negative");
    r.objects("wallTemplates", [&](const BlockReader& item) {
      FallWallData wall;
      item.vec2("scale", wall.scale);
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

std::vector<ModeRow>& Table() {
  static std::vector<ModeRow> rows = {
      JumpRow(),
      InBoxRow(),
      CannonRow(),
      FallRow(),
  };
  return rows;
}

WallMaker& TheWallMaker() {
  static WallMaker maker;
  return maker;
}
const engine::StaticsReset resetWallMaker([] { TheWallMaker() = nullptr; });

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

#pragma once
// The game modes, one row each: what the play-scene builder, the level-file parser and the
// ball need of a mode.
//
// A new mode lives in modes/ and provides:
//   - its controller, a component on the ball's object. The builder adds every row's
//     controller, disabled, tuned from the level file; the Ball enables the row of the
//     level's gameMode and removes the others (a level whose row has no controller logs
//     "Select Game Mode"). At its start-up the controller hands the Level its operations
//     as plain callables (Level::ModeOperations): the continue (DontLose), the final loss
//     (FinalLose), what a touch of the outer frame does, the loss of a ball that reached a
//     kill zone (modes::BallOutOfPlay hands it on), and the eye's look direction. Level,
//     Ball, Wall and OuterFrame call only those.
//   - the block of the level files it reads ("jump": {...}): a member of ModeBlocks below
//     and a reader that fills it; the level-file parser reads every row's block by its key.
//   - its kill-zone component, if it has one: the builder puts it on each of the level's
//     kill zones (a trigger strip); without one the zones stay inactive.
//   - if it relies on more of a level than its block, a check of the level file
//     (LevelFacts below) that refuses what the mode cannot play; if its ball starts where
//     the block says (a cannon's seat), where that is, so its files may leave "ball" out;
//     if it makes its own walls (fall), placesWalls false, so its files may place none.
//     Walls it makes at run time come from the builder's wall maker (SetWallMaker below).
// and one row in Modes() (ModeTable.cpp). Nothing outside modes/ changes but its level
// files, and its art if the mode draws something of its own: such a scene object (the
// cannon, the in-box floor and target mark) is built in content/scenes, and the play-scene
// builder adds it for the level's game mode.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "modes/Cannon.h"
#include "modes/FallingBall.h"
#include "modes/InBoxBall.h"
#include "modes/JumpingBall.h"

namespace modes {

// The tuning blocks a level file may hold, one per mode that has one.
struct ModeBlocks {
  JumpData jump;      // "jump"
  InBoxData inBox;    // "inBox"
  CannonData cannon;  // "cannon"
  FallData fall;      // "fall"
};

// Reads a block's fields. Each read keeps the default when the field is absent and throws,
// naming the file and the field, when it holds the wrong kind of value.
struct BlockReader {
  std::function<void(const char* field, float& out)> number;
  std::function<void(const char* field, int& out)> integer;
  std::function<void(const char* field, bool& out)> boolean;
  std::function<void(const char* field, engine::Vector2& out)> vec2;  // [x, y]
  // A list of objects: `each` reads one item, with a reader of its own; a field of an item
  // that `each` does not read is unknown.
  std::function<void(const char* field, const std::function<void(const BlockReader& item)>& each)> objects;
  // Refuses a value of the right kind that is out of bounds, naming the file and the field;
  // does nothing in the dry run that only asks which fields a reader reads.
  std::function<void(const char* field, const std::string& what)> fail;
};

// What a mode's check sees of a level file once it has been read, and how it refuses it:
// fail("walls[2].scale", "what is wrong") throws the one-line level error.
struct LevelFacts {
  const ModeBlocks& blocks;
  bool hasOuterFrame = false;
  engine::Vector2 outerMin{}, outerMax{};  // metres
  engine::Vector2 ballStart{};
  struct Wall {
    engine::Vector2 position{}, scale{1, 1};
  };
  std::vector<Wall> walls;
  std::function<void(const std::string& field, const std::string& what)> fail;
};

struct ModeRow {
  int gameMode = 0;  // MyFunctions::Mode
  std::string name;  // for messages: "jump"
  // The key of the mode's block in a level file, and what reads it; empty when none.
  std::string block;
  std::function<void(const BlockReader&, ModeBlocks&)> readBlock;
  // Adds the controller to the ball's object, tuned from the level's blocks; empty, or
  // returning null, for a mode without one (its levels log "Select Game Mode").
  std::function<engine::Component*(engine::GameObject& ball, const ModeBlocks&)> addController;
  // Adds the kill zone's component to a kill-zone object; empty when the mode has none.
  std::function<void(engine::GameObject& zone)> addKillZone;
  // Refuses a level file of this mode that the mode cannot play; empty when any will do.
  std::function<void(const LevelFacts&)> checkLevel;
  // Where the ball starts when the level file places none; empty when the file must.
  std::function<engine::Vector2(const ModeBlocks&)> ballStart;
  // False for a mode that makes its own walls: its levels keep no target and may place none.
  bool placesWalls = true;
};

// Every row, in game-mode order.
const std::vector<ModeRow>& Modes();
// The row of a game mode; null when there is none.
const ModeRow* FindMode(int gameMode);
// Adds a row, or replaces the row of its game mode. For tests that play a stand-in mode;
// RemoveMode takes it out again.
void RegisterMode(ModeRow row);
void RemoveMode(int gameMode);

// Makes an object a wall of the play field as the scene builder draws them (sprite, body,
// collider, frame, aim points, Wall), at this scale; for modes that spawn walls. The builder
// sets it, since how walls look is content; the engine's reset clears it.
using WallMaker = std::function<void(engine::GameObject& wall, engine::Vector2 scale)>;
void SetWallMaker(WallMaker maker);
const WallMaker& wallMaker();

// An operation of a controller as a plain callable that does nothing once the controller
// is gone or its object inactive, for what a controller hands the Level.
template <class Controller>
std::function<void()> WhileActive(Controller* controller, void (Controller::*op)()) {
  engine::Ref<Controller> self(controller);
  return [self, op] {
    if (self && self->gameObject()->activeInHierarchy()) (self.get()->*op)();
  };
}

}  // namespace modes

#pragma once
// Level data: what a play scene's file under assets/levels/ says about the scene (the
// Level's settings, the mode's tuning values) and its layout (ball start, walls, outer
// frame, kill zones, camera). One file per play scene: endless-jump.json for scene 5,
// level-NN.json for numbered level NN (scene NN + 8). A malformed file, or one with a value
// the game could not play, is rejected with one line naming the file and the field, e.g.
//   assets/levels/level-03.json: walls[2].scale: expected a number
// The game and huebound-levels check refuse files alike, by this one reading.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "modes/ModeTable.h"

namespace content {

struct WallData {
  engine::Vector2 position{};       // metres
  float rotation = 0;               // degrees about the view axis
  engine::Vector2 scale{1, 1};      // the wall art is 1 x 0.3 m at scale 1
  bool hasFrame = false;
  // Candidate aim points in the wall's local space (before scale), children 1, 2, ...;
  // the default is one point a ball's radius above the middle of the top face.
  std::vector<engine::Vector2> aimPoints;
  // A corner wall chooses its aim point among the candidates at start-up.
  bool corner = false;
  bool isRandomTarget = false;
  int mainTarget = 1;
  enum class Body { Static, Kinematic, Dynamic } body = Body::Static;
};

// A trigger strip: in endless jump it sends whatever touches it to the top of the column,
// in fall scenes it removes the walls that reach it.
struct KillZoneData {
  engine::Vector2 position{};  // metres; relative to the camera when followCamera
  engine::Vector2 size{30, 2};
  bool followCamera = true;
};

// The blocks of the modes' own tuning values (d.jump, ...) come with the mode table.
struct LevelData : modes::ModeBlocks {
  std::string file;  // where it was read from, for messages
  std::string name;  // for people reading the files; the game shows none
  // The play scene the file is for, known from its name (endless-jump.json is 5,
  // level-01.json is 9); 0 for a file of another name, which is held to level 1's rules.
  int buildIndex = 0;

  // The Level's settings.
  int gameMode = 1;
  bool isEndless = false;
  float speed = 0, speedIncrease = 0;
  int randomTargetFactor = 1;
  int noOfHits = 0;
  int maxNoOfWalls = 0;
  int wallSelect = 0;

  engine::Vector2 ballStart{0, 2};
  std::vector<WallData> walls;  // a mode that makes its own walls may place none
  // The boundary of the play field: a closed box from min to max (metres).
  bool hasOuterFrame = true;
  engine::Vector2 outerMin{-12, -12}, outerMax{12, 80};
  std::vector<KillZoneData> killZones;

  float cameraSize = 8;             // half the view height, metres
  engine::Vector2 cameraOffset{0, 3};
  float cameraDamping = 4;
  // Whether the camera follows the ball sideways; when not, it stays centred on cameraX
  // (metres), so a level that spreads its walls wide keeps every candidate in view.
  bool cameraFollowX = true;
  std::optional<float> cameraX;
  // Jump levels whose camera follows sideways: how far the view looks from the ball towards
  // the wall it is flying to, 0 (centred on the ball) to 1 (on the target), so the target is
  // in view as the ball sets off.
  float cameraLead = 0;
  // A layer of faint shapes over the backdrop that scrolls as the camera moves, so a player
  // feels the speed where the camera travels far (fall levels).
  bool scrollingBackdrop = false;
};

// One line: "<file>: <field>: <what is wrong>".
class LevelDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The directory the level files live in: $HUEBOUND_ASSETS/levels when set, else the first
// asset directory that has levels (engine::Application::FindAsset).
std::string LevelDirectory();
// The file name of a play scene's data, e.g. "level-01.json" for 9; empty when none.
std::string LevelFileName(int buildIndex);
std::string LevelPath(int buildIndex);

// The largest level file read: the biggest shipped level is a few KiB, so anything near this
// is not a level, and is refused before it costs time or memory.
constexpr std::size_t kMaxLevelFileBytes = std::size_t(4) << 20;

// The slowest a ball may start a numbered level (the Ball's speed from the game's base, the
// level's speed and its number): a ball below it hardly moves, and at 0 or less it never
// reaches a wall. The slowest shipped level starts at 0.6; the cannon holds its shots to it.
constexpr float kMinBallSpeed = Cannon::kMinSpeed;

// Reads and validates, refusing whatever the game would not play; throws LevelDataError,
// whatever is wrong with the text.
LevelData ParseLevelData(const std::string& jsonText, const std::string& fileName);
// Also refuses a path that is not a regular file or is larger than kMaxLevelFileBytes.
LevelData LoadLevelData(const std::string& path);
// The data of a play scene, read once per process and kept; null when no file exists for
// it. A file that does not load throws, each time it is asked for, so a mended file is
// read again.
const LevelData* FindLevelData(int buildIndex);

}  // namespace content

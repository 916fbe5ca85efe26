// The level files: a well-formed file reads into the scene's settings and layout, a
// malformed one is refused with one line naming the file and the field, every shipped
// file reads, and the asset directory can be moved by the environment.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/levels/LevelData.h"
#include "playfield/play_fixture.h"

namespace {

using content::LevelData;
using content::LevelDataError;
using content::ParseLevelData;

// Only a label here: the JSON is handed over as text, and this path has to reappear at the front
// of each error message.
constexpr const char* kFile = "assets/levels/level-03.json";

// The smallest jump level that parses once closed. The caller's text must supply the closing
// brace, and a leading comma if it adds a field: Minimal("}") is the plain level.
std::string Minimal(const std::string& extra = "") {
  // Without the closing brace, so a test can add fields.
  return R"({"gameMode": 1, "ball": {"position": [0, 2.5]}, "walls": [{"position": [0, 0]}])" + extra;
}

// Uses values that can be told apart from one another, and gives the two walls different forms of
// the same fields, so that a value read into the wrong member shows up.
TEST(LevelData, ReadsSettingsAndLayout) {
  const LevelData d = ParseLevelData(R"({
    "name": "Level 3", "gameMode": 1, "isEndless": false, "speed": 0.3, "speedIncrease": 0.02,
    "randomTargetFactor": 2, "noOfHits": 0, "maxNoOfWalls": 0, "wallSelect": 1,
    "jump": {"upFactor": 1.8, "checkUpperWall": true, "ballToWallOffset": 0.5, "maxX": 5, "maxY": 6, "hits": 0},
    "ball": {"position": [1, 3]},
    "walls": [
      {"position": [0, 0], "scale": 1.5, "hasFrame": true},
      {"position": [2, 3], "rotation": -8, "scale": [1.2, 0.9], "body": "kinematic",
       "aimPoints": [[-0.3, 0.8], [0.3, 0.8]], "corner": {"isRandomTarget": true}}
    ],
    "outerFrame": {"min": [-8, -6], "max": [8, 40]},
    "killZones": [{"position": [0, -13], "size": [30, 2], "followCamera": true}],
    "camera": {"size": 7, "offset": [0, 2], "damping": 3, "lead": 0.75}
  })", kFile);
  EXPECT_EQ(d.gameMode, 1);
  EXPECT_FLOAT_EQ(d.speed, 0.3f);
  EXPECT_EQ(d.randomTargetFactor, 2);
  // Index 1 is valid only because two walls are listed; the table below has the same value refused
  // with a single wall.
  EXPECT_EQ(d.wallSelect, 1);
  EXPECT_TRUE(d.jump.checkUpperWall);
  EXPECT_FLOAT_EQ(d.jump.upFactor, 1.8f);
  EXPECT_FLOAT_EQ(d.jump.maxY, 6.0f);
  EXPECT_EQ(d.ballStart, (engine::Vector2{1, 3}));
  // Stops the test here if a wall is missing, because the following checks index into the list.
  ASSERT_EQ(d.walls.size(), 2u);
  // A single number scales both axes, so 1.5 becomes (1.5, 1.5); the second wall uses the pair
  // form.
  EXPECT_EQ(d.walls[0].scale, (engine::Vector2{1.5f, 1.5f}));
  EXPECT_TRUE(d.walls[0].hasFrame);
  EXPECT_FALSE(d.walls[0].corner);
  EXPECT_EQ(d.walls[1].body, content::WallData::Body::Kinematic);
  // The presence of a "corner" object is what makes a wall a corner. Its isRandomTarget ends up on
  // the wall itself, not in a nested structure.
  EXPECT_TRUE(d.walls[1].corner && d.walls[1].isRandomTarget);
  EXPECT_EQ(d.walls[1].aimPoints.size(), 2u);
  EXPECT_EQ(d.outerMax, (engine::Vector2{8, 40}));
  ASSERT_EQ(d.killZones.size(), 1u);
  EXPECT_FLOAT_EQ(d.cameraSize, 7.0f);
  EXPECT_FLOAT_EQ(d.cameraLead, 0.75f);
}

TEST(LevelData, NullOuterFrameMeansNone) {
  // Leaving the field out and writing null differ: an omitted frame still gives the level one, and
  // an explicit null removes it.
  EXPECT_TRUE(ParseLevelData(Minimal("}"), kFile).hasOuterFrame);
  EXPECT_FALSE(ParseLevelData(Minimal(R"(, "outerFrame": null})"), kFile).hasOuterFrame);
}

// One row of the table: a document to refuse and the exact complaint expected.
struct Malformed {
  const char* json;
  // The part after the file name and ": "; the test adds that prefix itself.
  const char* message;
};

class MalformedLevel : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedLevel, IsRefusedWithTheFileAndField) {
  try {
    ParseLevelData(GetParam().json, kFile);
    // Reached only if parsing returned normally. An exception of another type is not caught here
    // either, and GoogleTest reports it as a failure.
    FAIL() << "accepted: " << GetParam().json;
  } catch (const LevelDataError& e) {
    // Compares the whole text, so rewording a message in the parser means changing its row here
    // too.
    EXPECT_EQ(std::string(e.what()), std::string(kFile) + ": " + GetParam().message);
  }
}

// Each row breaks one thing, so the error can name only that field. List indices count from 0, and
// "(document)" stands in where no field applies. The truncated text is 15 bytes long, so the
// reader fails at byte 16, just past its end. With one wall, wallSelect 1 is already beyond the
// list. A wall without aimPoints accepts only mainTarget 1. 1e300 still fits a double and must be
// caught by the parser's own range check, while 1e400 exceeds a double, whose limit is about
// 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedLevel,
    ::testing::Values(
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]},
                     {"position": [1, 3]}, {"position": [0, 6], "scale": "wide"}]})",
                  "walls[2].scale: expected a number"},
        Malformed{"{\"gameMode\": 1,", "(document): not valid JSON at byte 16"},
        Malformed{"[1, 2]", "(document): expected an object"},
        Malformed{R"({"ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}]})", "gameMode: missing"},
        Malformed{R"({"gameMode": 7, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}]})",
                  "gameMode: expected 1 (jump), 2 (in-box), 3 (cannon) or 4 (fall)"},
        Malformed{R"({"gameMode": 1.5, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}]})",
                  "gameMode: expected a whole number"},
        Malformed{R"({"gameMode": 1, "walls": [{"position": [0, 0]}]})", "ball: missing"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0]}, "walls": [{"position": [0, 0]}]})",
                  "ball.position: expected [x, y]"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": []})",
                  "walls: a play scene needs at least one wall"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": {"position": [0, 0]}})",
                  "walls: expected a list"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"rotation": 3}]})",
                  "walls[0].position: missing"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, "a"]}]})",
                  "walls[0].position[1]: expected a number"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0], "scale": -1}]})",
                  "walls[0].scale: must be positive"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0], "hasFrame": 1}]})",
                  "walls[0].hasFrame: expected true or false"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0], "body": "soft"}]})",
                  "walls[0].body: expected \"static\", \"kinematic\" or \"dynamic\""},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0],
                     "corner": {"mainTarget": 2}}]})",
                  "walls[0].corner.mainTarget: expected a child index from 1 to 1"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0], "colour": 2}]})",
                  "walls[0].colour: unknown field"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}],
                     "randomTargetFactor": 0})",
                  "randomTargetFactor: must be at least 1"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}], "wallSelect": 1})",
                  "wallSelect: expected an index into walls"},
        Malformed{R"({"gameMode": 4, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}]})",
                  "noOfHits: a fall level needs a positive number of hits"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}],
                     "jump": {"upFactor": "high"}})",
                  "jump.upFactor: expected a number"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}],
                     "outerFrame": {"min": [5, 0], "max": [-5, 10]}})",
                  "outerFrame: min must lie below and left of max"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}],
                     "killZones": [{"size": [0, 2]}]})",
                  "killZones[0].size: must be positive"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}],
                     "camera": {"size": 0}})",
                  "camera.size: must be positive"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}],
                     "camera": {"lead": 1.5}})",
                  "camera.lead: expected a number from 0 to 1"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 1e300]}]})",
                  "walls[0].position[1]: out of range"},
        // Numbers beyond a double stop the JSON reader itself; the error still names the field.
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}, {"position": [0, -1e400]}]})",
                  "walls[1].position[1]: out of range"},
        Malformed{R"({"gameMode": 1e400, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}]})",
                  "gameMode: out of range"},
        Malformed{R"({"gameMode": 1, "speed": 2E+999, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}]})",
                  "speed: out of range"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0]}],
                     "killZones": [{"size": [30, 2]}, {"position": [0, 1], "size": [1e400, 2]}]})",
                  "killZones[1].size[0]: out of range"},
        Malformed{R"({"gameMode": 1, "ball": {"position": [0, 2]}, "walls": [{"position": [0, 0],
                     "corner": {"mainTarget": 1e400}}]})",
                  "walls[0].corner.mainTarget: out of range"},
        Malformed{"1e400", "(document): out of range"}));

TEST(LevelData, UnreadableFileNamesItself) {
  try {
    content::LoadLevelData("/nonexistent/level-99.json");
    FAIL();
  } catch (const LevelDataError& e) {
    // "(file)" takes the field's place when the trouble is the file itself and not its contents.
    EXPECT_EQ(std::string(e.what()), "/nonexistent/level-99.json: (file): cannot be read");
  }
}

// Checked before anything is read, so a huge file costs neither time nor memory (sparse
// files here, so the test costs no disk either).
TEST(LevelData, PathThatIsNoLevelFileIsRefusedBeforeReading) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("huebound-level-files-" + std::to_string(getpid()));
  // Creates the parent and, inside it, a directory that bears a level file's name, so a check of
  // the name alone would let it through.
  std::filesystem::create_directories(dir / "level-02.json");
  // Starts from a valid level, so only the size can be the reason for refusal. The temporary
  // stream closes at the end of this statement, before the file is resized.
  std::ofstream(dir / "level-01.json") << Minimal("}");
  // One byte over the limit tests the boundary exactly. The message still rounds the size to "4.0
  // MiB".
  std::filesystem::resize_file(dir / "level-01.json", content::kMaxLevelFileBytes + 1);
  struct Case {
    std::filesystem::path path;
    std::string says;
  };
  for (const Case& c : {Case{dir / "level-01.json", "(file): is 4.0 MiB, more than the 4 MiB allowed"},
                        Case{dir / "level-02.json", "(file): is a directory"}}) {
    try {
      content::LoadLevelData(c.path);
      ADD_FAILURE() << "accepted " << c.path;
    } catch (const LevelDataError& e) {
      EXPECT_EQ(std::string(e.what()), c.path.string() + ": " + c.says);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(LevelData, FileNamesByBuildIndex) {
  EXPECT_EQ(content::LevelFileName(5), "endless-jump.json");
  EXPECT_EQ(content::LevelFileName(8), "endless-fall.json");
  // From index 9 on, the level number is the index less 8: 9 gives 01 and 92 gives 84. Indices
  // just outside the play scenes, 4 and 93, give an empty name.
  EXPECT_EQ(content::LevelFileName(9), "level-01.json");
  EXPECT_EQ(content::LevelFileName(92), "level-84.json");
  EXPECT_EQ(content::LevelFileName(4), "");
  EXPECT_EQ(content::LevelFileName(93), "");
}

TEST(LevelData, EveryShippedFileReads) {
  int files = 0;
  for (int index = 5; index <= 92; ++index) {
    const std::string path = content::LevelPath(index);
    // Not every index needs a file yet, so gaps are skipped; the count after the loop keeps the
    // test from passing with nothing read.
    if (!std::filesystem::exists(path)) continue;
    ++files;
    EXPECT_NO_THROW(content::LoadLevelData(path)) << path;
    EXPECT_TRUE(content::HasPlayScene(index));
  }
  // 13 is one endless scene, index 5, plus the twelve levels at indices 9 to 20, which are then
  // checked one by one so that another file cannot make up for a missing one.
  EXPECT_GE(files, 13);
  EXPECT_TRUE(content::HasPlayScene(5));
  for (int index = 9; index <= 20; ++index) EXPECT_TRUE(content::HasPlayScene(index)) << index;
  EXPECT_FALSE(content::HasPlayScene(4));
}

TEST(LevelData, EnvironmentMovesTheAssetDirectory) {
  const std::string dir = std::filesystem::temp_directory_path() / ("huebound-assets-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir + "/levels");
  // Cut off on purpose: the parse error further down proves that this file was opened and not the
  // shipped level of the same name.
  std::ofstream(dir + "/levels/level-02.json") << "{\"gameMode\": 1,";
  // The last argument replaces a value that the surrounding environment may already have set.
  setenv("HUEBOUND_ASSETS", dir.c_str(), 1);
  EXPECT_EQ(content::LevelPath(10), dir + "/levels/level-02.json");
  // True although the file is malformed: the answer depends on the file being there, not on its
  // being readable as a level.
  EXPECT_TRUE(content::HasPlayScene(10));
  // Index 11 has a shipped file but none in this directory, so the override must not fall back to
  // the shipped assets.
  EXPECT_FALSE(content::HasPlayScene(11));
  try {
    content::LoadLevelData(content::LevelPath(10));
    FAIL();
  } catch (const LevelDataError& e) {
    EXPECT_EQ(std::string(e.what()), dir + "/levels/level-02.json: (document): not valid JSON at byte 16");
  }
  // The variable belongs to the whole process; left set, it would point later tests at a directory
  // that is about to be deleted.
  unsetenv("HUEBOUND_ASSETS");
  std::filesystem::remove_all(dir);
}

}  // namespace

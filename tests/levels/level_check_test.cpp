// The level checker: one small level per kind of problem, each broken in one way, and the
// lines it must produce, no more and no fewer; every shipped level passes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/levels/LevelCheck.h"
#include "content/levels/LevelData.h"
#include "state/Game.h"

namespace {

std::string Fixture(const std::string& name) { return std::string(HUEBOUND_SOURCE_DIR) + "/tests/levels/fixtures/" + name; }

struct Case {
  const char* file;
  std::vector<std::string> lines;
};

TEST(LevelCheck, EachKindOfProblemIsReportedByFileAndWall) {
  const Case cases[] = {
      {"walls-overlap.json", {"walls-overlap.json: walls[0]: overlaps walls[1]"}},
      {"ball-overlap.json", {"ball-overlap.json: walls[0]: overlaps the ball's start"}},
      {"frame-overlap.json", {"frame-overlap.json: walls[3]: overlaps the outer frame"}},
      {"unreachable.json", {"unreachable.json: walls[5]: outside the outer frame, out of the ball's reach"}},
      {"outside-view.json",
       {"outside-view.json: walls[0]: outside the view (under the header or the button tray, or past a side)"}},
      {"arc-through-wall.json",
       {"arc-through-wall.json: walls[1]: the jump arc from walls[0] passes through walls[2]",
        "arc-through-wall.json: walls[3]: the jump arc from walls[2] passes through walls[4]"}},
      {"in-box-hidden.json",
       {"in-box-hidden.json: walls[0]: hidden behind walls[6] from the ball's start",
        "in-box-hidden.json: walls[1]: hidden behind walls[6] from the ball's start",
        "in-box-hidden.json: walls[3]: hidden behind walls[6] from walls[0]",
        "in-box-hidden.json: walls[4]: hidden behind walls[6] from walls[1]",
        "in-box-hidden.json: walls[0]: hidden behind walls[6] from walls[3]",
        "in-box-hidden.json: walls[1]: hidden behind walls[6] from walls[4]"}},
      {"cannon-hidden.json", {"cannon-hidden.json: walls[1]: hidden behind walls[4] from the cannon"}},
      {"fall-too-wide.json",
       {"fall-too-wide.json: fall.wallTemplates[1]: wider than the play area (10.2 m in a view 9.00 m wide)"}},
      {"hit-count.json", {"hit-count.json: noOfHits: expected 1 to 100 hits"}},
      {"target-choice.json",
       {"target-choice.json: randomTargetFactor: a choice of 5 among 5 walls ends the level at the first contact"}},
      // A file the game refuses is one problem: the game's own line.
      {"game-mode.json", {Fixture("game-mode.json") + ": gameMode: expected 1 (jump), 2 (in-box), 3 (cannon) or 4 (fall)"}},
  };
  for (const Case& c : cases) EXPECT_EQ(content::CheckLevelFile(Fixture(c.file)), c.lines) << c.file;
}

TEST(LevelCheck, AMissingFileIsOneProblem) {
  const auto lines = content::CheckLevelFile(Fixture("no-such-level.json"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no-such-level.json: (file):"), std::string::npos) << lines[0];
}

// What the tool's run over the shipped levels also shows, here with the files named when
// one fails.
TEST(LevelCheck, EveryShippedLevelPasses) {
  int files = 0;
  for (int scene = 5; scene <= Game::startNoramlSceneNo + Game::noOfLevels; ++scene) {
    const std::string path = content::LevelPath(scene);
    if (path.empty() || !std::filesystem::exists(path)) continue;
    ++files;
    EXPECT_EQ(content::CheckLevelFile(path), std::vector<std::string>{}) << path;
  }
  EXPECT_GE(files, 4 + 48);
}

struct ToolRun {
  std::vector<std::string> lines;  // what it printed to its standard output
  int status = -1;
};

ToolRun RunCheck(const std::string& args) {
  const std::string cmd = std::string(HUEBOUND_BINARY_DIR) + "/huebound-levels check " + args + " 2>/dev/null";
  ToolRun run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    run.lines.push_back(line);
  }
  const int status = pclose(p);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The checker plays each sound level as the report does, and a decision that comes quicker
// than a person makes one (a box crossed at speed) is a problem: one line naming the file,
// exit 1. A level that gives time (level 13's same box at its own speed, given by path) has
// no line, and --seeds 0 plays nothing.
TEST(LevelCheck, ADecisionQuickerThanAPersonIsAProblem) {
  const ToolRun fast = RunCheck(Fixture("short-decision.json"));
  EXPECT_EQ(fast.status, 1);
  ASSERT_EQ(fast.lines.size(), 1u);
  EXPECT_EQ(fast.lines[0].rfind("short-decision.json: shortest decision 0.", 0), 0u) << fast.lines[0];
  EXPECT_NE(fast.lines[0].find("under the 0.45 s a person needs"), std::string::npos) << fast.lines[0];

  const ToolRun calm = RunCheck(std::string(HUEBOUND_SOURCE_DIR) + "/assets/levels/level-13.json");
  EXPECT_EQ(calm.status, 0);
  EXPECT_EQ(calm.lines, std::vector<std::string>{});

  const ToolRun unplayed = RunCheck("--seeds 0 " + Fixture("short-decision.json"));
  EXPECT_EQ(unplayed.status, 0);
  EXPECT_EQ(unplayed.lines, std::vector<std::string>{});

  // A broken level is not played: its one line, then the played one's.
  const ToolRun both = RunCheck(Fixture("walls-overlap.json") + " " + Fixture("short-decision.json"));
  EXPECT_EQ(both.status, 1);
  ASSERT_EQ(both.lines.size(), 2u);
  EXPECT_EQ(both.lines[0], "walls-overlap.json: walls[0]: overlaps walls[1]");
  EXPECT_EQ(both.lines[1].rfind("short-decision.json: shortest decision", 0), 0u) << both.lines[1];
}

// A level of many walls, as the file cap allows some 60,000 of: its check looks near each
// wall, not at every other (the game loads such a level in a fraction of a second; the
// checker once took the square of the walls, 10 s for 8,000). bench/level_check.sh times it.
TEST(LevelCheck, ALevelOfManyWallsIsCheckedNearEachWall) {
  constexpr int kWalls = 60000, kColumns = 240;
  nlohmann::json walls = nlohmann::json::array();
  for (int i = 0; i < kWalls; ++i) walls.push_back({{"position", {1.6 * (i % kColumns), 1.0 * (i / kColumns)}}});
  // Two walls set on each other, far apart in the file and on the field.
  walls[17]["position"] = walls[kWalls - 5]["position"];
  const nlohmann::json level = {{"gameMode", 1}, {"ball", {{"position", {-3, -3}}}}, {"outerFrame", nullptr}, {"walls", walls}};
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("huebound-many-walls-" + std::to_string(getpid()) + ".json");
  std::ofstream(file) << level.dump();
  ASSERT_LT(std::filesystem::file_size(file), content::kMaxLevelFileBytes);
  const std::string name = file.filename().string();
  EXPECT_EQ(content::CheckLevelFile(file.string()),
            (std::vector<std::string>{name + ": walls[17]: overlaps walls[" + std::to_string(kWalls - 5) + "]"}));
  std::filesystem::remove(file);
}

// One shipped file with one field set to a value the game could not play, written under the
// shipped file's name (the level number is part of what its speed means).
struct Unplayable {
  const char* file;
  const char* field;  // a JSON pointer into the file
  const char* value;  // JSON
  std::string line;   // what follows "<path>: "
};

class UnplayableValues : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("huebound-unplayable-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Spoilt(const Unplayable& c) const {
    nlohmann::json doc = nlohmann::json::parse(std::ifstream(content::LevelDirectory() + "/" + c.file));
    doc[nlohmann::json::json_pointer(c.field)] = nlohmann::json::parse(c.value);
    const std::string path = (dir / c.file).string();
    std::ofstream(path) << doc.dump(2);
    return path;
  }
  std::filesystem::path dir;
};

// The checker and the game refuse the same values with the same line: the checker's is the
// game's own.
TEST_F(UnplayableValues, AreRefusedByTheCheckerAndTheGameAlikeNamingTheFileAndField) {
  const Unplayable cases[] = {
      // The ball starts at the game's 0.5, plus the level's speed, plus 0.1 a level number.
      {"level-01.json", "/speed", "-1",
       "speed: the ball would start level 1 at -0.4 and hardly move, if at all; it needs at least 0.1"},
      {"level-13.json", "/speed", "-1.8", "speed: the ball would start level 13 at 0 and hardly move, if at all; it needs at least 0.1"},
      {"level-25.json", "/speed", "-3", "speed: the ball would start level 25 at 0 and hardly move, if at all; it needs at least 0.1"},
      {"level-40.json", "/speed", "-4.45", "speed: the ball would start level 40 at 0.05 and hardly move, if at all; it needs at least 0.1"},
      {"level-01.json", "/speedIncrease", "-0.2",
       "speedIncrease: the ball would lose speed at every good hit, down to none (-0.1 a hit)"},
      {"endless-jump.json", "/speedIncrease", "-0.15",
       "speedIncrease: the ball would lose speed at every good hit, down to none (-0.05 a hit)"},
      {"level-01.json", "/name", "5", "name: expected text"},
      {"level-01.json", "/name", R"(["a"])", "name: expected text"},
      {"level-01.json", "/jump/upFactor", "-1", "jump.upFactor: must not be negative: a hop rises above its target"},
      {"level-01.json", "/jump/ballToWallOffset", "-0.5", "jump.ballToWallOffset: must not be negative"},
      {"endless-jump.json", "/jump/hits", "-3", "jump.hits: must not be negative"},
      {"level-13.json", "/inBox/hits", "-1", "inBox.hits: must not be negative"},
      {"level-40.json", "/fall/hits", "-1", "fall.hits: must not be negative"},
      {"level-40.json", "/maxNoOfWalls", "0", "maxNoOfWalls: a fall level that places no walls needs room for at least one"},
      {"level-40.json", "/fall/wallTemplates", "[]",
       "fall.wallTemplates: a fall level that places no walls needs at least one wall template"},
      {"endless-fall.json", "/fall/wallTemplates", "[]",
       "fall.wallTemplates: a fall level that places no walls needs at least one wall template"},
      // The scene the file's name gives it plays it.
      {"level-01.json", "/isEndless", "true",
       "isEndless: expected false: a numbered level is passed by winning it, and an endless run is never won"},
      {"endless-inbox.json", "/isEndless", "false", "isEndless: expected true in the file of an endless run"},
      {"endless-jump.json", "/gameMode", "2", "gameMode: expected 1 (jump) in the file of the endless jump run"},
      // What was refused before stays refused, with the same lines.
      {"level-40.json", "/noOfHits", "0", "noOfHits: a fall level needs a positive number of hits"},
      {"level-25.json", "/cannon/muzzle", "0", "cannon.muzzle: must lie beyond the seat, so the barrel has a direction"},
  };
  for (const Unplayable& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.field + " = " + c.value);
    const std::string path = Spoilt(c);
    EXPECT_EQ(content::CheckLevelFile(path), std::vector<std::string>{path + ": " + c.line});
    try {
      content::LoadLevelData(path);
      ADD_FAILURE() << "the game plays it";
    } catch (const content::LevelDataError& e) {
      EXPECT_EQ(e.what(), path + ": " + c.line);
    }
  }
}

// The edges of those ranges, and what the game plays as it stands, still pass.
TEST_F(UnplayableValues, ValuesTheGamePlaysStillPass) {
  const Unplayable cases[] = {
      {"level-01.json", "/speed", "-0.5", ""},         // starts at 0.1
      {"level-84.json", "/speed", "-8", ""},           // level 84 starts at 0.9
      {"endless-jump.json", "/speed", "-100", ""},     // an endless run sets its own
      {"level-01.json", "/speedIncrease", "-0.1", ""}, // keeps its speed
      {"level-01.json", "/jump/upFactor", "0", ""},
      {"level-01.json", "/name", R"("")", ""},
  };
  for (const Unplayable& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.field + " = " + c.value);
    EXPECT_EQ(content::CheckLevelFile(Spoilt(c)), std::vector<std::string>{});
  }
}

}  // namespace

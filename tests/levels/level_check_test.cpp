// The level checker: one small level per kind of problem, each broken in one way, and the
// lines it must produce, no more and no fewer; every shipped level passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace

// The "fall" block of a level file: hits and wall templates read into the level data, a
// fall level may place no walls, and a malformed block is refused with the file and field.
#include <gtest/gtest.h>

#include "content/levels/LevelData.h"

namespace {

using content::LevelDataError;
using content::ParseLevelData;

constexpr const char* kFile = "assets/levels/level-40.json";

std::string Fall(const std::string& block, const std::string& extra = "") {
  return R"({"gameMode": 4, "noOfHits": 5, "maxNoOfWalls": 8, "ball": {"position": [0, 0]}, "fall": )" + block + extra + "}";
}

TEST(FallLevelData, ReadsHitsAndWallTemplatesWithoutPlacedWalls) {
  const content::LevelData d = ParseLevelData(
      Fall(R"({"hits": 2, "wallTemplates": [{"scale": [1.5, 1], "bounciness": 0.3}, {}]})",
           R"(, "camera": {"scrollingBackdrop": true})"),
      kFile);
  EXPECT_EQ(d.fall.hits, 2);
  ASSERT_EQ(d.fall.wallTemplates.size(), 2u);
  EXPECT_EQ(d.fall.wallTemplates[0].scale, (engine::Vector2{1.5f, 1}));
  EXPECT_FLOAT_EQ(d.fall.wallTemplates[0].bounciness, 0.3f);
  EXPECT_EQ(d.fall.wallTemplates[1].scale, (engine::Vector2{1, 1}));
  EXPECT_TRUE(d.walls.empty());
  EXPECT_TRUE(d.scrollingBackdrop);
}

TEST(FallLevelData, MalformedBlocksAreRefusedWithTheFileAndField) {
  struct Case {
    std::string json, message;
  };
  const Case cases[] = {
      {Fall(R"({"wallTemplates": {"scale": [1, 1]}})"), "fall.wallTemplates: expected a list"},
      {Fall(R"({"wallTemplates": [3]})"), "fall.wallTemplates[0]: expected an object"},
      {Fall(R"({"wallTemplates": [{}, {"scale": [0, 1]}]})"), "fall.wallTemplates[1].scale: must be positive"},
      {Fall(R"({"wallTemplates": [{"scale": 2}]})"), "fall.wallTemplates[0].scale: expected [x, y]"},
      {Fall(R"({"wallTemplates": [{"bounciness": 1.5}]})"), "fall.wallTemplates[0].bounciness: expected a number from 0 to 1"},
      {Fall(R"({"wallTemplates": [{"colour": 2}]})"), "fall.wallTemplates[0].colour: unknown field"},
      {Fall(R"({"hits": "many"})"), "fall.hits: expected a whole number"},
      {Fall(R"({"rows": 3})"), "fall.rows: unknown field"},
      // The endless scene never counts its hits down: 0 there would win at every good contact.
      {R"({"gameMode": 4, "isEndless": true, "ball": {"position": [0, 0]}})",
       "noOfHits: a fall level needs a positive number of hits"},
  };
  for (const Case& c : cases) {
    try {
      ParseLevelData(c.json, kFile);
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const LevelDataError& e) {
      EXPECT_EQ(std::string(e.what()), std::string(kFile) + ": " + c.message);
    }
  }
}

}  // namespace

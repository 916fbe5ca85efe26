// In-box level files: the "inBox" block reads into the controller's values, and a file the
// mode cannot play (no outer frame, the ball or a wall outside it, an over-sized wall too
// thin to shrink, a negative reversal distance) is refused with one line naming the field.
#include <gtest/gtest.h>

#include "content/levels/LevelData.h"

namespace {

using content::LevelDataError;
using content::ParseLevelData;

constexpr const char* kFile = "assets/levels/level-13.json";

std::string InBox(const std::string& walls, const std::string& extra = "") {
  return R"({"gameMode": 2, "ball": {"position": [0, 0]}, "walls": )" + walls +
         R"(, "outerFrame": {"min": [-4, -5], "max": [4, 5]})" + extra + "}";
}

TEST(InBoxLevelData, ReadsTheInBoxBlock) {
  const content::LevelData d =
      ParseLevelData(InBox(R"([{"position": [0, -4], "scale": [2, 1.6]}])", R"(, "inBox": {"hits": 3, "minDistanceToReverse": 0.8})"), kFile);
  EXPECT_EQ(d.inBox.hits, 3);
  EXPECT_FLOAT_EQ(d.inBox.minDistanceToReverse, 0.8f);
  EXPECT_FLOAT_EQ(ParseLevelData(InBox(R"([{"position": [0, -4]}])"), kFile).inBox.minDistanceToReverse, 1.5f);
}

TEST(InBoxLevelData, WhatTheModeCannotPlayIsRefusedWithTheField) {
  struct Case {
    std::string json, message;
  };
  const Case cases[] = {
      {InBox(R"([{"position": [0, -4]}])", R"(, "inBox": {"minDistanceToReverse": -1})"),
       "inBox.minDistanceToReverse: must not be negative"},
      {InBox(R"([{"position": [0, -4]}])", R"(, "inBox": {"minDistance": 1})"), "inBox.minDistance: unknown field"},
      {R"({"gameMode": 2, "ball": {"position": [0, 0]}, "walls": [{"position": [0, -4]}], "outerFrame": null})",
       "outerFrame: an in-box level needs an outer frame to close its box"},
      {InBox(R"([{"position": [0, -4]}, {"position": [5, 0]}])"), "walls[1].position: outside the outer frame"},
      {R"({"gameMode": 2, "ball": {"position": [0, 9]}, "walls": [{"position": [0, -4]}],
          "outerFrame": {"min": [-4, -5], "max": [4, 5]}})",
       "ball.position: outside the outer frame"},
      {InBox(R"([{"position": [0, -4], "scale": [2, 1]}])"),
       "walls[0].scale: a good hit shrinks this wall 2 times by 0.5; its height scale must stay above 0"},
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

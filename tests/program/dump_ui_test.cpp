// `huebound --dump-ui FILE` on the level select, run as a tester would: a fresh game shows
// level 1 playable and levels 2 to 12 locked; stars written with huebound-save open the
// levels each colour mode's rule opens; every label shown is listed, those inside a button
// beside its first one as well.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/UiDump.h"

namespace {

using nlohmann::json;

class DumpUiTest : public testing_support::UiDumpTest {
 protected:
  // The numbers of the level tiles a press would start, and of all tiles shown.
  static std::set<int> Levels(const json& dump, bool playableOnly) {
    std::set<int> out;
    for (const json& item : dump["items"])
      if (item.contains("playable") && (!playableOnly || item["playable"].get<bool>()))
        out.insert(std::stoi(item["text"].get<std::string>()));
    return out;
  }
};

std::set<int> Range(int a, int b) {
  std::set<int> s;
  for (int i = a; i <= b; ++i) s.insert(i);
  return s;
}

TEST_F(DumpUiTest, FreshLevelSelectShowsLevelOnePlayableAndTheRestLocked) {
  const json dump = Dump(3);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["scene"], 3);
  EXPECT_EQ(Levels(dump, false), Range(1, 12));
  EXPECT_EQ(Levels(dump, true), std::set<int>{1});
  const json* tile = Item(dump, "Level 01");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ((*tile)["text"], "01");
  EXPECT_EQ((*tile)["kind"], "button");
  EXPECT_TRUE((*tile)["interactable"].get<bool>());
  EXPECT_TRUE((*tile)["sprite"].is_string());
  ASSERT_EQ((*tile)["rect"].size(), 4u);
  EXPECT_GT((*tile)["rect"][2].get<double>(), 100) << "a tile is a good finger's width";
  const json* locked = Item(dump, "Level 02");
  ASSERT_NE(locked, nullptr);
  EXPECT_NE((*locked)["sprite"], (*tile)["sprite"]) << "a locked tile looks locked";
  EXPECT_NE(Item(dump, "Sound"), nullptr);
}

TEST_F(DumpUiTest, WrittenStarsOpenTheLevelsOfEachColourMode) {
  Dump(3);  // the game has made its data directory
  // Levels 1-6 won in 3 colours, 1-3 in 4, 1 in 6; nothing with swapping.
  json stars = json::array();
  for (int n = 0; n <= 84; ++n) stars.push_back(n == 0 ? 4 : n == 1 ? 3 : n <= 3 ? 2 : n <= 6 ? 1 : 0);
  Save("saveStars", stars.dump());
  struct Case {
    int mode;
    std::set<int> playable;
  };
  for (const Case& c : {Case{1, Range(1, 7)}, Case{2, Range(1, 4)}, Case{3, Range(1, 2)}, Case{4, {}}}) {
    SCOPED_TRACE(c.mode);
    Save("saveSliderColorMode", std::to_string(c.mode));
    EXPECT_EQ(Levels(Dump(3), true), c.playable);
  }
}

// A button's first label is its text; the others in it are items of their own, so a tool
// reads the endless record under a mode's name and the amount of the free-coins offer.
TEST_F(DumpUiTest, LabelsInsideAButtonAfterItsFirstAreListedToo) {
  Dump(4);  // the game has made its data directory
  Save("saveHighestScore", "[0, 0, 0, 12345, 0]");
  json stars = json::array();
  for (int n = 0; n <= 84; ++n) stars.push_back(4);
  Save("saveStars", stars.dump());

  const json endless = Dump(4);
  const json* cannon = Item(endless, "Cannon");
  ASSERT_NE(cannon, nullptr);
  EXPECT_EQ((*cannon)["text"], "Cannon");
  std::vector<std::string> labels;
  for (const json& item : endless["items"])
    if (item["kind"] == "label") labels.push_back(item["name"].get<std::string>() + " " + item["text"].get<std::string>());
  for (const char* shown : {"Caption Best", "Best 12,345", "Best 0"})
    EXPECT_NE(std::find(labels.begin(), labels.end(), shown), labels.end()) << shown;
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "Name Cannon"), labels.end()) << "the button's text is not listed twice";

  const json store = Dump(2);
  const json* amount = Item(store, "Amount");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ((*amount)["text"], "5,240");
  EXPECT_EQ((*amount)["kind"], "label");
}

}  // namespace

// `huebound --dump-ui FILE` on the level select, run as a tester would: a fresh game shows
// level 1 playable and levels 2 to 12 locked; stars written with huebound-save open the
// levels each colour mode's rule opens.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class DumpUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/huebound-dump-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }

  static int Run(const std::string& cmd) {
    const int status = std::system((cmd + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Writes one save value as the game would read it on this device.
  void Save(const std::string& key, const std::string& value) {
    ASSERT_EQ(Run(std::string(HUEBOUND_BINARY_DIR) + "/huebound-save write --dir '" + dir + "/data' --key " + key +
                  " --json '" + value + "' --device-id " + kDevice),
              0);
  }
  json Dump(int scene) {
    const std::string out = dir + "/ui.json";
    fs::remove(out);
    EXPECT_EQ(Run(std::string(HUEBOUND_EXE) + " --headless --scene " + std::to_string(scene) + " --frames 5 --data-dir '" +
                  dir + "/data' --device-id " + kDevice + " --dump-ui '" + out + "'"),
              0);
    std::ifstream in(out);
    return json::parse(in, nullptr, false);
  }
  // The numbers of the level tiles a press would start, and of all tiles shown.
  static std::set<int> Levels(const json& dump, bool playableOnly) {
    std::set<int> out;
    for (const json& item : dump["items"])
      if (item.contains("playable") && (!playableOnly || item["playable"].get<bool>()))
        out.insert(std::stoi(item["text"].get<std::string>()));
    return out;
  }
  static const json* Item(const json& dump, const std::string& name) {
    for (const json& item : dump["items"])
      if (item["name"] == name) return &item;
    return nullptr;
  }

  static constexpr const char* kDevice = "dump-ui-device";
  std::string dir;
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

}  // namespace

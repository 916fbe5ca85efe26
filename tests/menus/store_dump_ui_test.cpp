// `huebound --dump-ui FILE` on the store, run as a tester would: a fresh game lists face 0
// selected and the other faces of the page with their prices; coins and faces written with
// huebound-save show as owned and selected faces, on the page of the equipped one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class StoreDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/huebound-store-dump-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }

  static int Run(const std::string& cmd) {
    const int status = std::system((cmd + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Save(const std::string& key, const std::string& value) {
    ASSERT_EQ(Run(std::string(HUEBOUND_BINARY_DIR) + "/huebound-save write --dir '" + dir + "/data' --key " + key +
                  " --json '" + value + "' --device-id " + kDevice),
              0);
  }
  json Dump() {
    const std::string out = dir + "/ui.json";
    fs::remove(out);
    EXPECT_EQ(Run(std::string(HUEBOUND_EXE) + " --headless --scene 2 --frames 5 --data-dir '" + dir +
                  "/data' --device-id " + kDevice + " --dump-ui '" + out + "'"),
              0);
    std::ifstream in(out);
    return json::parse(in, nullptr, false);
  }
  // The labels of the nine face buttons, in page order.
  static std::vector<std::string> Slots(const json& dump) {
    std::vector<std::string> out;
    for (int slot = 1; slot <= 9; ++slot)
      for (const json& item : dump["items"])
        if (item["name"] == "Face slot " + std::to_string(slot)) out.push_back(item["text"]);
    return out;
  }
  static std::string TextOf(const json& dump, const std::string& name) {
    for (const json& item : dump["items"])
      if (item["name"] == name) return item["text"];
    return "<none>";
  }

  static constexpr const char* kDevice = "store-dump-device";
  std::string dir;
};

TEST_F(StoreDumpTest, FreshGameThenWrittenCoinsAndFaces) {
  json dump = Dump();
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["scene"], 2);
  EXPECT_EQ(Slots(dump), (std::vector<std::string>{"Selected", "50", "100", "150", "200", "300", "400", "500", "650"}));
  EXPECT_EQ(TextOf(dump, "Page"), "Page 1 of 3");
  EXPECT_EQ(TextOf(dump, "Balance"), "0");
  EXPECT_EQ(TextOf(dump, "Free coins"), "Free coins");

  // Faces 0, 9 and 12 owned, 12 equipped, and a balance in the thousands.
  json faces = json::array();
  for (int f = 0; f < 27; ++f) faces.push_back(f == 0 || f == 9 || f == 12);
  Save("saveFaces", faces.dump());
  Save("saveCurrentFaces", "12");
  Save("saveCoins", "12345");
  dump = Dump();
  EXPECT_EQ(Slots(dump),
            (std::vector<std::string>{"Unlocked", "1,000", "1,200", "Selected", "1,600", "1,800", "2,000", "2,500", "3,000"}));
  EXPECT_EQ(TextOf(dump, "Page"), "Page 2 of 3");
  EXPECT_EQ(TextOf(dump, "Balance"), "12,345");
}

}  // namespace

// `huebound --dump-ui FILE` on the store, run as a tester would: a fresh game lists face 0
// selected and the other faces of the page with their prices; coins and faces written with
// huebound-save show as owned and selected faces, on the page of the equipped one.
#include <string>
#include <vector>

#include "support/UiDump.h"

namespace {

using nlohmann::json;

class StoreDumpTest : public testing_support::UiDumpTest {
 protected:
  // The labels of the nine face buttons, in page order.
  static std::vector<std::string> Slots(const json& dump) {
    std::vector<std::string> out;
    for (int slot = 1; slot <= 9; ++slot)
      for (const json& item : dump["items"])
        if (item["name"] == "Face slot " + std::to_string(slot)) out.push_back(item["text"]);
    return out;
  }
  static std::string TextOf(const json& dump, const std::string& name) {
    const json* item = Item(dump, name);
    return item ? (*item)["text"].get<std::string>() : "<none>";
  }
};

TEST_F(StoreDumpTest, FreshGameThenWrittenCoinsAndFaces) {
  json dump = Dump(2);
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
  dump = Dump(2);
  EXPECT_EQ(Slots(dump),
            (std::vector<std::string>{"Unlocked", "1,000", "1,200", "Selected", "1,600", "1,800", "2,000", "2,500", "3,000"}));
  EXPECT_EQ(TextOf(dump, "Page"), "Page 2 of 3");
  EXPECT_EQ(TextOf(dump, "Balance"), "12,345");
}

}  // namespace

// "Share" on the result screen of a daily run, played by the program as a tester would: the
// score card lands as a PNG in the pictures folder the user's user-dirs.dirs names, with the
// run's replay beside it, at the path the screen says, and a second share never writes over
// the first. A free run without
// a record offers no "Share".
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/UiDump.h"

namespace {

namespace fs = std::filesystem;

class ShareCardTest : public testing_support::UiDumpTest {
 protected:
  void SetUp() override {
    UiDumpTest::SetUp();
    fs::create_directories(fs::path(dir) / "config");
    std::ofstream(fs::path(dir) / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Shots\"\n";
  }
  // By default the continue offer is declined once it is up, then the result screen's Share
  // pressed.
  static constexpr const char* kDeclineAndShare = "600 button tap No thanks\n760 button tap Share\n";
  // The result screen after a run with these flags and presses, as --dump-ui writes it.
  nlohmann::json Play(const std::string& flags, const std::string& presses = kDeclineAndShare, int frames = 800) {
    const std::string out = dir + "/ui.json";
    fs::remove(out);
    std::ofstream(fs::path(dir) / "share.input") << presses;
    EXPECT_EQ(Run("env HOME='" + dir + "/home' XDG_CONFIG_HOME='" + dir + "/config' " + HUEBOUND_EXE +
                  " --headless --autostart --frames " + std::to_string(frames) + " " + flags + " --input '" + dir +
                  "/share.input' --data-dir '" + dir + "/data' --device-id " + kDevice + " --dump-ui '" + out + "'"),
              0);
    std::ifstream in(out);
    return nlohmann::json::parse(in, nullptr, false);
  }
  static std::string Where(const nlohmann::json& dump) {
    const nlohmann::json* line = Item(dump, "Shared where");
    return line ? (*line)["text"].get<std::string>() : "<no line>";
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Width and height from a PNG's header chunk; 0 x 0 when it is not a PNG.
  static std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
      return {0, 0};
    auto be = [&](size_t at) {
      uint32_t v = 0;
      for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
      return v;
    };
    return {be(16), be(20)};
  }
};

TEST_F(ShareCardTest, DailyRunCardIsWrittenWhereTheScreenSays) {
  const fs::path shots = fs::path(dir) / "home" / "Shots";
  const nlohmann::json dump = Play("--daily jump --today 2027-01-04");
  ASSERT_FALSE(dump.is_discarded());
  ASSERT_NE(Item(dump, "Share"), nullptr);
  const fs::path card = shots / "huebound-daily-jump-2027-01-04.png";
  EXPECT_EQ(Where(dump), "Saved in " + shots.string() + ": " + card.filename().string() + " and its replay");
  const std::string first = Read(card);
  EXPECT_EQ(PngSize(first), (std::pair<uint32_t, uint32_t>{1080, 1080}));
  // The run beside it, as a replay file of the game's own format.
  EXPECT_EQ(Read(shots / "huebound-daily-jump-2027-01-04.hbr").substr(0, 8), "HUERUN\r\n");

  // The same run shared again the same day: a new name beside it, the first left whole.
  const nlohmann::json again = Play("--daily jump --today 2027-01-04");
  const fs::path second = shots / "huebound-daily-jump-2027-01-04-2.png";
  EXPECT_EQ(Where(again), "Saved in " + shots.string() + ": " + second.filename().string() + " and its replay");
  EXPECT_TRUE(fs::exists(shots / "huebound-daily-jump-2027-01-04-2.hbr"));
  EXPECT_EQ(PngSize(Read(second)), (std::pair<uint32_t, uint32_t>{1080, 1080}));
  EXPECT_EQ(Read(card), first);
}

TEST_F(ShareCardTest, FreeRunWithoutARecordOffersNoShare) {
  const nlohmann::json dump = Play("--scene 5");
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_NE(Item(dump, "Select"), nullptr) << "not on the result screen";
  EXPECT_EQ(Item(dump, "Share"), nullptr);
  EXPECT_FALSE(fs::exists(fs::path(dir) / "home" / "Shots" / "huebound-best-jump-2027-01-04.png"));
}

// A won level offers Share while its run is the best one kept: the first win does, the same
// run again (no better) does not.
TEST_F(ShareCardTest, WonLevelOffersShareWhileItIsTheBestRunKept) {
  const fs::path shots = fs::path(dir) / "home" / "Shots";
  const nlohmann::json first = Play("--scene 9 --autoplay --today 2027-01-04", "1900 button tap Share\n", 2000);
  ASSERT_NE(Item(first, "Next level"), nullptr) << "not on the win screen";
  ASSERT_NE(Item(first, "Share"), nullptr);
  EXPECT_EQ(Where(first), "Saved in " + shots.string() + ": huebound-best-level-1-2027-01-04.png and its replay");
  EXPECT_TRUE(fs::exists(shots / "huebound-best-level-1-2027-01-04.hbr"));

  const nlohmann::json again = Play("--scene 9 --autoplay --today 2027-01-04", "", 2000);
  ASSERT_NE(Item(again, "Next level"), nullptr) << "not on the win screen";
  EXPECT_EQ(Item(again, "Share"), nullptr);
}

}  // namespace

// The desktop settings file: defaults, what a bad file reads as, start-up and exit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "content/Assets.h"
#include "app/DesktopSettings.h"
#include "engine/app/Application.h"

namespace {

namespace fs = std::filesystem;
using app::DesktopSettings;
using engine::KeyCode;

// Gives the settings store a data directory of its own for each test, and checks what it reads,
// warns about, applies and writes there. The settings are one shared object: Get reads the file
// when nothing is held and Reload drops what is held. A test therefore writes its file after a
// Reload and before the next Get, and a Reload after a save plays the part of a restart. Warnings
// are counted from the engine's log, which outlives a test as well, so it is emptied where a count
// has to begin.
class DesktopSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart, and the test name keeps the
    // tests of one program apart.
    dir = fs::temp_directory_path() /
          ("huebound-settings-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process with the same id may have left a directory here; its settings file would
    // spoil the tests that expect none.
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    engine::Debug::ClearEntries();
    engine::Debug::SetEcho(engine::Debug::Echo::None);
    // Comes after the path is set, so that the first Get looks in this directory and not at
    // settings held from an earlier test.
    DesktopSettings::Reload();
  }
  void TearDown() override {
    DesktopSettings::Reload();
    // The marks switch belongs to the whole program and the start-up test turns it off, so it is
    // put back for the tests that follow.
    content::Assets::SetColourMarks(true);
    fs::remove_all(dir);
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a following Get reads it. Earlier content is replaced.
  void Write(const std::string& text) { std::ofstream(dir / DesktopSettings::kFileName) << text; }
  // A missing file reads as an empty string.
  std::string Read() {
    std::ifstream in(dir / DesktopSettings::kFileName);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  int Warnings() {
    int n = 0;
    // The comparison adds 1 for a warning and 0 for any other level, so errors are not counted.
    for (auto& e : engine::Debug::entries()) n += e.level == engine::LogLevel::Warning;
    return n;
  }
  fs::path dir;
};

TEST_F(DesktopSettingsTest, MissingFileGivesDefaultsQuietly) {
  const DesktopSettings& s = DesktopSettings::Get();
  EXPECT_EQ(s, DesktopSettings{});
  EXPECT_TRUE(s.colourMarks);
  EXPECT_EQ(s.colourKeys[0], KeyCode::J);
  EXPECT_EQ(s.colourKeys[1], KeyCode::K);
  EXPECT_EQ(s.colourKeys[2], KeyCode::L);
  EXPECT_EQ(Warnings(), 0);
  // Reading the defaults must not create the file.
  EXPECT_FALSE(fs::exists(dir / DesktopSettings::kFileName));
}

TEST_F(DesktopSettingsTest, SavedSettingsReadBackAfterRestart) {
  // A reference to the shared settings, so the assignments below are what Save writes.
  DesktopSettings& s = DesktopSettings::Get();
  s.colourMarks = false;
  s.colourKeys = {KeyCode::A, KeyCode::S, KeyCode::D};
  s.windowWidth = 720;
  s.windowHeight = 1280;
  s.fullscreen = true;
  // A copy, since s refers to the very object that Reload resets.
  DesktopSettings expected = s;
  ASSERT_TRUE(DesktopSettings::Save());
  DesktopSettings::Reload();
  EXPECT_EQ(DesktopSettings::Get(), expected);
  // Looks at the text itself: the comparison above would also pass if nothing had been dropped by
  // Reload.
  EXPECT_NE(Read().find("\"colourKeys\""), std::string::npos);
  // Written through a temporary file that is gone afterwards.
  for (auto& entry : fs::directory_iterator(dir)) EXPECT_EQ(entry.path().filename(), DesktopSettings::kFileName);
}

TEST_F(DesktopSettingsTest, BadFileOrFieldReadsAsDefaultsWithOneWarningAndIsLeftAlone) {
  struct Case {
    const char* text;
    const char* field;  // named in the warning
  };
  // Each text has a single fault and sets no other field to a usable value that differs from its
  // default, so the result must equal the defaults as a whole.
  const Case cases[] = {
      {"{ not json", "not a JSON object"},
      {"[true, 640, 960]", "not a JSON object"},
      {R"({"colourMarks": "no"})", "colourMarks"},
      {R"({"colourKeys": ["J", "J", "L"]})", "colourKeys"},          // the same key twice
      {R"({"colourKeys": ["Escape", "K", "L"]})", "colourKeys"},     // the back key is taken
      {R"({"colourKeys": ["J", "P", "L"]})", "colourKeys"},          // the pause key is taken
      {R"({"colourKeys": ["LeftAlt", "K", "L"]})", "colourKeys"},    // Alt with Return is full screen
      {R"({"colourKeys": ["J", "K", "F11"]})", "colourKeys"},        // so is F11
      {R"({"colourKeys": ["J", "K"]})", "colourKeys"},
      {R"({"colourKeys": ["J", "K", "Nope"]})", "colourKeys"},
      {R"({"windowWidth": 5, "windowHeight": 960})", "windowWidth"},
      {R"({"windowWidth": 640})", "windowWidth"},                    // a width without a height
      {R"({"fullscreen": 1})", "fullscreen"},
      {R"({"tapMixing": "sometimes"})", "tapMixing"},
      {R"({"tapMixing": true})", "tapMixing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without emptying the log the second case would count two warnings, and without the Reload it
    // would get the settings held from the first.
    engine::Debug::ClearEntries();
    DesktopSettings::Reload();
    Write(c.text);
    EXPECT_EQ(DesktopSettings::Get(), DesktopSettings{});
    ASSERT_EQ(Warnings(), 1);
    EXPECT_NE(engine::Debug::entries().back().message.find(c.field), std::string::npos)
        << engine::Debug::entries().back().message;
    // This size differs from the one held, which is normally reason to write the file. After a bad
    // read it must stay byte for byte, so that a player's typing mistake does not cost them the
    // rest of their file.
    DesktopSettings::RememberWindow({700, 1244, false});
    EXPECT_EQ(Read(), c.text);
  }
}

// A file far past any settings file's size is not read (a sparse one here) and is left as
// it is, like any other file that does not read as settings.
TEST_F(DesktopSettingsTest, OversizedFileIsNotReadAndIsLeftAlone) {
  Write(R"({"colourMarks": false})");
  // 1 << 20 is 1048576 bytes, so the file grows to 1048577, one byte over the limit, with zeros
  // after the JSON.
  fs::resize_file(dir / DesktopSettings::kFileName, (std::uintmax_t(1) << 20) + 1);
  EXPECT_EQ(DesktopSettings::Get(), DesktopSettings{});
  ASSERT_EQ(Warnings(), 1);
  // The wording matters here, because a file that was read and failed to parse would also give the
  // defaults and one warning.
  EXPECT_NE(engine::Debug::entries().back().message.find("more than the 1 MiB allowed; using the defaults"),
            std::string::npos)
      << engine::Debug::entries().back().message;
  DesktopSettings::RememberWindow({700, 1244, false});
  // A rewrite would shrink the file to a few dozen bytes, so the size is enough to show it was
  // left alone.
  EXPECT_EQ(fs::file_size(dir / DesktopSettings::kFileName), (std::uintmax_t(1) << 20) + 1);
}

TEST_F(DesktopSettingsTest, GoodFieldsSurviveABadNeighbour) {
  // Only the width has the wrong type: it falls back to 0 with one warning, while the marks and
  // keys beside it are kept.
  Write(R"({"colourMarks": false, "colourKeys": ["1", "2", "3"], "windowWidth": "wide"})");
  const DesktopSettings& s = DesktopSettings::Get();
  EXPECT_FALSE(s.colourMarks);
  EXPECT_EQ(s.colourKeys[0], KeyCode::Alpha1);
  EXPECT_EQ(s.windowWidth, 0);
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(DesktopSettingsTest, TheWayOfMixingReachesTheGameAndIsWrittenBack) {
  using TapMixing = PlayerSettings::TapMixing;
  EXPECT_EQ(DesktopSettings::Get().tapMixing, TapMixing::mouse);
  // The Get above has already settled on the defaults; they are dropped so that the file written
  // next is read.
  DesktopSettings::Reload();
  Write(R"({"tapMixing": "always"})");
  content::SceneOptions options;
  DesktopSettings::Get().ApplyTo(options);
  EXPECT_EQ(PlayerSettings::Current().tapMixing, TapMixing::always);
  // Sends the value through ToJson and Parse without touching the file, so a name written
  // differently from how it is read would show.
  EXPECT_EQ(DesktopSettings::Parse(DesktopSettings::Get().ToJson(), nullptr).tapMixing, TapMixing::always);
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(DesktopSettingsTest, StartUpAppliesMarksAndRememberedWindowUnlessASizeWasAsked) {
  Write(R"({"colourMarks": false, "windowWidth": 600, "windowHeight": 1066, "fullscreen": true})");
  // No size is set in these options, which is what lets the remembered window in.
  engine::PlatformOptions plain;
  DesktopSettings::ApplyAtStartup(plain);
  EXPECT_FALSE(content::Assets::colourMarks());
  EXPECT_EQ(plain.windowWidth, 600);
  EXPECT_EQ(plain.windowHeight, 1066);
  EXPECT_TRUE(plain.fullscreen);

  engine::PlatformOptions asked;  // --windowed 540x960
  asked.windowWidth = 540;
  asked.windowHeight = 960;
  DesktopSettings::ApplyAtStartup(asked);
  EXPECT_EQ(asked.windowWidth, 540);
  // An asked size shuts out the remembered full screen too, not just the remembered width and
  // height.
  EXPECT_FALSE(asked.fullscreen);
}

TEST_F(DesktopSettingsTest, ExitRemembersTheWindowOnlyWhenItChanged) {
  DesktopSettings::RememberWindow({});  // a headless run has no window to remember
  EXPECT_FALSE(fs::exists(dir / DesktopSettings::kFileName));
  DesktopSettings::RememberWindow({640, 1138, true});
  DesktopSettings::Reload();
  EXPECT_EQ(DesktopSettings::Get().windowWidth, 640);
  EXPECT_EQ(DesktopSettings::Get().windowHeight, 1138);
  EXPECT_TRUE(DesktopSettings::Get().fullscreen);
  auto written = fs::last_write_time(dir / DesktopSettings::kFileName);
  // Set back an hour so that a rewrite shows even where file times are coarse; two writes in quick
  // succession could otherwise carry the same time.
  fs::last_write_time(dir / DesktopSettings::kFileName, written - std::chrono::hours(1));
  DesktopSettings::RememberWindow({640, 1138, true});
  EXPECT_EQ(fs::last_write_time(dir / DesktopSettings::kFileName), written - std::chrono::hours(1));
}

TEST_F(DesktopSettingsTest, SymlinkedFileIsWrittenBesideItsTargetAndStaysALink) {
  fs::create_directories(dir / "dotfiles");
  std::ofstream(dir / "dotfiles" / "huebound.json") << R"({"colourMarks": true})";
  // The link's target is relative, so it is resolved from the directory the link is in, not from
  // the working directory.
  fs::create_symlink("dotfiles/huebound.json", dir / DesktopSettings::kFileName);
  DesktopSettings::Get().colourMarks = false;
  ASSERT_TRUE(DesktopSettings::Save());
  // Replacing the link with a plain file would make read_symlink fail here.
  EXPECT_EQ(fs::read_symlink(dir / DesktopSettings::kFileName), "dotfiles/huebound.json");
  DesktopSettings::Reload();
  EXPECT_FALSE(DesktopSettings::Get().colourMarks);
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir / "dotfiles")) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"huebound.json"});  // no temporary left beside it
}

TEST_F(DesktopSettingsTest, NothingPlantedAtTheOldTemporaryNameIsFollowedOrBlocksTheSave) {
  // The name the settings were once written through, taken in the child that saves: a link
  // to the player's file there, a FIFO (which would block an opener for ever) here.
  std::ofstream(dir / "precious") << "the player's own file";
  for (bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "FIFO" : "symlink");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // If the save blocks on the FIFO, the alarm's signal ends the child after ten seconds, and
      // the parent sees a child that did not exit by itself instead of waiting for ever.
      alarm(10);
      const fs::path planted = dir / (std::string(DesktopSettings::kFileName) + ".tmp-" + std::to_string(getpid()));
      const bool made = fifo ? mkfifo(planted.c_str(), 0600) == 0 : symlink((dir / "precious").c_str(), planted.c_str()) == 0;
      DesktopSettings::Get().windowWidth = 700;
      DesktopSettings::Get().windowHeight = 1244;
      // Leaves at once, without the exit handlers and buffered output inherited from the parent.
      // Status 0 needs both the planted entry and the save to have succeeded.
      _exit(made && DesktopSettings::Save() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the save did not finish (blocked on the FIFO?)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(dir / "precious");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's own file");
    // The child changed its own copy of the settings, so the parent can learn of the save only
    // from the file.
    DesktopSettings::Reload();
    EXPECT_EQ(DesktopSettings::Get().windowWidth, 700);
  }
}

}  // namespace

// A configuration file left in the data directory by an earlier version moves to the
// configuration directory once, a linked one as a link to the same file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/app/Application.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;

// Points the XDG data and config variables at a fresh temporary tree for each test, then checks
// which path Application::ConfigFile returns and what the call moves there. The variables and the
// engine's data path are process-wide, so SetUp sets the variables before it resets the path, and
// TearDown undoes both before it deletes the tree.
class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/huebound-config-XXXXXX";
    root = mkdtemp(tmpl);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    Application::SetPersistentDataPath("");  // back to the convention
    // The tests write into oldDir without creating it, so the directory has to exist by the time
    // this returns.
    oldDir = Application::persistentDataPath();
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    Application::SetPersistentDataPath("");
    fs::remove_all(root);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path root, oldDir;
};

TEST_F(ConfigFileTest, OldFileMovesOnceAndAFileAlreadyInPlaceWins) {
  EXPECT_EQ(oldDir, root / "data/huebound");
  std::ofstream(oldDir / "ads.conf") << "game_id=1234567\n";
  const std::string path = Application::ConfigFile("ads.conf");
  EXPECT_EQ(path, (root / "config/huebound/ads.conf").string());
  EXPECT_EQ(Read(path), "game_id=1234567\n");
  EXPECT_FALSE(fs::exists(oldDir / "ads.conf"));

  // A different id from the first file, so the two reads below tell which file each path holds.
  std::ofstream(oldDir / "ads.conf") << "game_id=7654321\n";
  EXPECT_EQ(Read(Application::ConfigFile("ads.conf")), "game_id=1234567\n");
  EXPECT_EQ(Read(oldDir / "ads.conf"), "game_id=7654321\n") << "left alone, not merged or lost";
}

TEST_F(ConfigFileTest, RelativeLinkMovesAsALinkToTheSameFile) {
  fs::create_directories(root / "dotfiles");
  std::ofstream(root / "dotfiles/settings.json") << "{}\n";
  // A relative target resolves from the link's own directory: two steps up from data/huebound is
  // root.
  fs::create_symlink("../../dotfiles/settings.json", oldDir / "settings.json");
  const fs::path moved = Application::ConfigFile("settings.json");
  EXPECT_TRUE(fs::is_symlink(moved));
  EXPECT_EQ(fs::canonical(moved), fs::canonical(root / "dotfiles/settings.json"));
  // symlink_status looks at the link itself, so even a dangling leftover would count as present.
  EXPECT_FALSE(fs::exists(fs::symlink_status(oldDir / "settings.json")));
}

TEST_F(ConfigFileTest, ChosenDataDirectoryHoldsTheConfigurationToo) {
  Application::SetPersistentDataPath((root / "one").string());
  EXPECT_EQ(Application::ConfigFile("settings.json"), (root / "one/settings.json").string());
}

}  // namespace

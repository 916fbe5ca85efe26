// Where the desktop puts what the player shares, and that it never writes over a file the
// player already has.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Share.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a temporary directory of its own, and the home, configuration and data paths are
// pointed into it, so the sharing code reads and writes only there. The environment's old values
// are saved before they are replaced and put back afterwards, since they belong to the whole
// process and later tests would see them. The tests then write a user-dirs file or plant files in
// the pictures folder, ask for the folder or offer files, and compare the paths and contents on
// disk.
class ShareFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the name it made in place of the X's.
    char pattern[] = "/tmp/huebound-share-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"})
      if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
      else saved.emplace_back(name, std::nullopt);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    engine::Application::SetPersistentDataPath((root / "data").string());
  }
  void TearDown() override {
    for (auto& [name, value] : saved)
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    engine::Application::SetPersistentDataPath("");
    // With an error code given, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Replaces any earlier text. The stream is a temporary, so the file is closed and complete
  // before the next statement reads it.
  void UserDirs(const std::string& text) {
    fs::create_directories(root / "config");
    std::ofstream(root / "config" / "user-dirs.dirs") << text;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static engine::SharedFile File(const std::string& name, const std::string& content) {
    return {name, "application/octet-stream", std::vector<uint8_t>(content.begin(), content.end())};
  }

  fs::path root;
  // An empty optional means the variable was not set, so it is unset again rather than set to an
  // empty text.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(ShareFolder, PicturesFolderFollowsUserDirsThenHomeThenData) {
  struct Case {
    const char* userDirs;  // nullptr: no file
    std::string expected;  // under root
  };
  const std::string abs = (root / "elsewhere" / "pics").string();
  const Case cases[] = {
      {nullptr, "home/Pictures"},
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "home/Bilder"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\r\n", "home/Bilder"},  // a file saved with CR LF
      {nullptr, "home/Pictures"},
      {"XDG_PICTURES_DIR=\"Bilder\"\n", "home/Pictures"},          // relative: not taken
      {"XDG_PICTURES_DIR=\"$XDG_DATA/x\"\n", "home/Pictures"},     // another variable: not taken
      {"XDG_PICTURES_DIR=$HOME/Bilder\n", "home/Pictures"},        // unquoted: not the file's form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userDirs ? c.userDirs : "(no user-dirs.dirs)");
    // A row without a file must not find the previous row's; removing a file that is not there is
    // no error.
    fs::remove(root / "config" / "user-dirs.dirs");
    if (c.userDirs) UserDirs(c.userDirs);
    EXPECT_EQ(engine::Share::PicturesDirectory(), (root / c.expected).string());
    EXPECT_TRUE(fs::is_directory(root / c.expected));  // made when missing
  }
  UserDirs("XDG_PICTURES_DIR=\"" + abs + "\"\n");
  EXPECT_EQ(engine::Share::PicturesDirectory(), abs);

  // No home at all: the data directory.
  fs::remove(root / "config" / "user-dirs.dirs");
  // The old values are already in saved, so the teardown brings both back.
  unsetenv("HOME");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(engine::Share::PicturesDirectory(), (root / "data").string());
}

TEST_F(ShareFolder, OfferNeverWritesOverAFileAndKeepsTheSetTogether) {
  if (!engine::Share::savesToFolder()) GTEST_SKIP() << "a page offers its files (web/tests/share.test.mjs)";
  const fs::path pics = root / "home" / "Pictures";
  fs::create_directories(pics);
  std::ofstream(pics / "card-2.replay") << "the player's own";  // only the second name of set 2 is taken

  const auto first = engine::Share::Offer({File("card.png", "A"), File("card.replay", "a")}, "t");
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.paths, (std::vector<std::string>{(pics / "card.png").string(), (pics / "card.replay").string()}));

  // The plain name is taken by the first offer and suffix 2 by the planted replay, so both files
  // move on to 3.
  const auto again = engine::Share::Offer({File("card.png", "B"), File("card.replay", "b")}, "t");
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.paths, (std::vector<std::string>{(pics / "card-3.png").string(), (pics / "card-3.replay").string()}));
  EXPECT_FALSE(fs::exists(pics / "card-2.png")) << "a set split over two suffixes";
  EXPECT_EQ(Read(pics / "card.png"), "A");
  EXPECT_EQ(Read(pics / "card-2.replay"), "the player's own");
  EXPECT_EQ(Read(pics / "card-3.png"), "B");

  // A link planted at the next name is not followed.
  fs::create_symlink(root / "target", pics / "card-2.png");
  // The link's target does not exist, so a check that follows links would call card-2.png free.
  // With the plain name, 2 and 3 taken, the picture gets 4.
  const auto linked = engine::Share::Offer({File("card.png", "C")}, "t");
  ASSERT_TRUE(linked.ok) << linked.error;
  EXPECT_EQ(linked.paths.front(), (pics / "card-4.png").string());
  EXPECT_FALSE(fs::exists(root / "target"));

  EXPECT_FALSE(engine::Share::Offer({File("../card.png", "x")}, "t").ok);
  EXPECT_FALSE(engine::Share::Offer({}, "t").ok);
}

}  // namespace

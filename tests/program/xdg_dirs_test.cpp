// Where the program keeps a player's files when no --data-dir is given: saves under the
// XDG data home, settings under the XDG config home, and files left by earlier versions in
// the data directory moved over once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

int RunIn(const fs::path& home, const std::string& env, const std::string& args, std::string* out) {
  const std::string cmd = "env -i PATH=/usr/bin:/bin HOME='" + home.string() + "' " + env + " " + HUEBOUND_EXE +
                          " --headless " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out->append(buf.data(), n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(XdgDirsTest, SavesAndSettingsGoToTheirBaseDirectoriesAndOldSettingsMoveOnce) {
  struct Case {
    const char* name;
    std::string env;    // relative to the home, filled in below
    const char* data;   // where the saves go, under the home
    const char* config; // where the settings go
  };
  const Case cases[] = {
      {"defaults", "", ".local/share/huebound", ".config/huebound"},
      {"variables", "XDG_DATA_HOME=@/d XDG_CONFIG_HOME=@/c XDG_CACHE_HOME=@/k", "d/huebound", "c/huebound"},
      // Relative values are not base directories: the defaults stand.
      {"relative variables", "XDG_DATA_HOME=d XDG_CONFIG_HOME=c", ".local/share/huebound", ".config/huebound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char tmpl[] = "/tmp/huebound-xdg-XXXXXX";
    const fs::path home = mkdtemp(tmpl);
    std::string env = c.env;
    for (size_t at; (at = env.find('@')) != std::string::npos;) env.replace(at, 1, home.string());
    const fs::path data = home / c.data, config = home / c.config;
    // An earlier version's settings, beside the saves.
    fs::create_directories(data);
    const std::string mine = "{\"colourMarks\": false, \"colourKeys\": [\"A\", \"S\", \"D\"]}\n";
    std::ofstream(data / "settings.json") << mine;

    std::string out;
    ASSERT_EQ(RunIn(home, env, "--scene 9 --autoplay --frames 3600", &out), 0) << out;
    EXPECT_TRUE(fs::exists(data / "saveCoins")) << "the run's coins are saved in the data home\n" << out;
    EXPECT_EQ(Read(config / "settings.json"), mine) << "moved whole to the config home";
    EXPECT_FALSE(fs::exists(data / "settings.json"));

    // Once: a later run finds the settings in place, and a stray file in the old place does
    // not replace them.
    std::ofstream(data / "settings.json") << "{}\n";
    out.clear();
    ASSERT_EQ(RunIn(home, env, "--scene 99 --frames 5", &out), 0) << out;
    EXPECT_EQ(Read(config / "settings.json"), mine);
    EXPECT_EQ(Read(data / "settings.json"), "{}\n");
    fs::remove_all(home);
  }
}

// Headless runs paint no pixels and make no music: they neither read nor write the cache of
// prepared art and sound, so no test or tool run touches a player's cache.
TEST(XdgDirsTest, HeadlessRunsLeaveTheCacheHomeAlone) {
  char tmpl[] = "/tmp/huebound-xdg-XXXXXX";
  const fs::path home = mkdtemp(tmpl);
  std::string out;
  ASSERT_EQ(RunIn(home, "XDG_CACHE_HOME=" + (home / "k").string(), "--scene 0 --until-scene 1", &out), 0) << out;
  EXPECT_FALSE(fs::exists(home / "k")) << out;
  EXPECT_FALSE(fs::exists(home / ".cache")) << out;
  fs::remove_all(home);
}

}  // namespace

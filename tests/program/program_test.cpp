// The huebound program's command line, run as a child process the way a tester would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ProcessResult {
  int exitCode = -1;
  std::string out;  // stdout and stderr together
};

// env: assignments put before the program, e.g. "HUEBOUND_ASSETS=/tmp/x".
ProcessResult RunHuebound(const std::string& args, const std::string& env = "") {
  std::string cmd = (env.empty() ? "" : "env " + env + " ") + std::string(HUEBOUND_EXE) + " " + args + " 2>&1";
  ProcessResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string TempDir() {
  char tmpl[] = "/tmp/huebound-program-XXXXXX";
  return mkdtemp(tmpl);
}

}  // namespace

TEST(ProgramTest, HelpListsTheFlagsAndExitsZero) {
  ProcessResult r = RunHuebound("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* flag : {"--headless", "--scene", "--frames", "--seed", "--data-dir", "--screenshot",
                           "--input", "--autoplay", "--ads", "--windowed", "--fullscreen"})
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

// The start-up benchmark's stop: the run ends on the first frame of the named scene, saying
// so, and not before (the opening and its loader come first).
TEST(ProgramTest, UntilSceneStopsOnTheFirstFrameOfThatScene) {
  ProcessResult r = RunHuebound("--headless --scene 0 --until-scene 1 --frames 100000 --data-dir " + TempDir());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("scene 1 shown"), std::string::npos) << r.out;
  ProcessResult never = RunHuebound("--headless --scene 0 --until-scene 2 --frames 30 --data-dir " + TempDir());
  EXPECT_EQ(never.exitCode, 0) << never.out;
  EXPECT_EQ(never.out.find("shown"), std::string::npos) << never.out;
}

TEST(ProgramTest, BadFlagsGetOneClearLineAndExitTwo) {
  struct Case { const char* args; const char* says; };
  for (Case c : {Case{"--headless --bogus", "unknown option: --bogus"},
                 Case{"--headless --frames", "--frames needs"},
                 Case{"--headless --frames -3", "--frames needs"},
                 Case{"--headless --scene x", "--scene needs"},
                 Case{"--headless --ads sometimes", "--ads needs"},
                 Case{"--headless --windowed 12", "--windowed needs"},
                 Case{"--headless --until-scene home", "--until-scene needs"},
                 Case{"--headless --daily", "--daily needs one of: jump, inbox, cannon, fall"},
                 Case{"--headless --daily sideways", "--daily needs"},
                 Case{"--headless --daily jump --scene 5", "--daily opens its own scene"},
                 Case{"--headless --today 2027-02-29", "--today needs a date"},
                 Case{"--headless --today 04/01/2027", "--today needs a date"},
                 Case{"--headless --today", "--today needs a date"}}) {
    ProcessResult r = RunHuebound(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
  // Usage follows the line, as for every bad flag.
  EXPECT_NE(RunHuebound("--headless --today 2027-1-4").out.find("usage: huebound"), std::string::npos);
  // A word of any length is quoted back cut short.
  ProcessResult r = RunHuebound("--headless --" + std::string(100000, 'x'));
  EXPECT_EQ(r.exitCode, 2);
  const std::size_t at = r.out.find("unknown option: --xxxx");
  ASSERT_NE(at, std::string::npos) << r.out.substr(0, 300);
  const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
  EXPECT_EQ(line, "unknown option: --" + std::string(78, 'x') + "... (100002 bytes)");
}

TEST(ProgramTest, SceneWithoutBuilderIsRefused) {
  ProcessResult r = RunHuebound("--headless --scene 500 --frames 10 --data-dir " + TempDir());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.out.find("no scene with build index 500"), std::string::npos) << r.out;
}

TEST(ProgramTest, HeadlessRunOfTheEngineDemoExitsZero) {
  ProcessResult r = RunHuebound("--headless --scene 99 --frames 300 --seed 5 --data-dir " + TempDir());
  EXPECT_EQ(r.exitCode, 0) << r.out;
}

namespace {

// A scratch directory with a copy of the shipped levels, for a test to damage.
class ProgramFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = TempDir();
    fs::create_directories(fs::path(dir) / "assets/levels");
    for (const auto& f : fs::directory_iterator(std::string(HUEBOUND_SOURCE_DIR) + "/assets/levels"))
      fs::copy_file(f.path(), fs::path(dir) / "assets/levels" / f.path().filename());
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Assets() const { return "HUEBOUND_ASSETS=" + dir + "/assets"; }
  std::string Data() const { return " --data-dir " + dir + "/data"; }
  std::string Level(const std::string& name) const { return dir + "/assets/levels/" + name; }
  void Write(const std::string& path, const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
  std::string Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The first wall's x in level-01.json becomes `number`.
  void DamageFirstLevel(const std::string& number) const {
    std::string text = Read(Level("level-01.json"));
    const std::string walls = "\"walls\"", position = "\"position\": [";
    size_t at = text.find(position, text.find(walls));
    ASSERT_NE(at, std::string::npos);
    at += position.size();
    text.replace(at, text.find(',', at) - at, number);
    Write(Level("level-01.json"), text);
  }
  std::string dir;
};

TEST_F(ProgramFiles, HelpListsTheScenesThisBuildHas) {
  // The list of scenes wraps where the text would grow too wide; read it as one line.
  auto unwrapped = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      const bool space = c == ' ' || c == '\n';
      if (!space || (!out.empty() && out.back() != ' ')) out += space ? ' ' : c;
    }
    return out;
  };
  ProcessResult shipped = RunHuebound("--help", Assets());
  EXPECT_EQ(shipped.exitCode, 0);
  const std::string help = unwrapped(shipped.out);
  EXPECT_NE(help.find("9-92 levels 1-84"), std::string::npos) << shipped.out;
  EXPECT_NE(help.find("5 endless jump"), std::string::npos) << shipped.out;
  EXPECT_EQ(help.find("93"), std::string::npos) << "levels that do not exist are offered\n" << shipped.out;

  fs::remove(Level("endless-jump.json"));
  fs::remove(Level("level-03.json"));
  ProcessResult gappy = RunHuebound("--help", Assets());
  EXPECT_NE(unwrapped(gappy.out).find("9-10 levels 1-2, 12-92 levels 4-84"), std::string::npos) << gappy.out;
  EXPECT_EQ(unwrapped(gappy.out).find("endless jump"), std::string::npos) << gappy.out;
}

// A number too big for a double anywhere in a level file is the level error, not the end
// of the program, whichever field it is in.
TEST_F(ProgramFiles, LevelWithANumberBeyondADoubleIsRefusedWithTheFileAndField) {
  for (const char* number : {"1e400", "-1e400"}) {
    SCOPED_TRACE(number);
    DamageFirstLevel(number);
    ProcessResult r = RunHuebound("--headless --scene 9 --frames 30" + Data(), Assets());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "huebound: " + Level("level-01.json") + ": walls[0].position[0]: out of range\n");
  }
}

// Files far larger than any real one are refused before they are read: sparse files, so the
// test costs no disk or time.
TEST_F(ProgramFiles, OversizedInputFilesAreRefusedInOneLine) {
  const std::string script = dir + "/script.txt";
  Write(script, "1 key down J\n");
  fs::resize_file(script, (std::uintmax_t(64) << 20) + 1);
  ProcessResult r = RunHuebound("--headless --scene 1 --frames 5 --input " + script + Data(), Assets());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "huebound: " + script + ": cannot read the input script: is 64.0 MiB, more than the 64 MiB allowed\n");

  fs::resize_file(Level("level-01.json"), std::uintmax_t(5) << 20);
  r = RunHuebound("--headless --scene 9 --frames 5" + Data(), Assets());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "huebound: " + Level("level-01.json") + ": (file): is 5 MiB, more than the 4 MiB allowed\n");

  // Settings and the ad configuration are not worth stopping for: a warning each, defaults,
  // and the files are left as they are.
  fs::create_directories(dir + "/data");
  for (const char* name : {"settings.json", "ads.conf"}) {
    Write(dir + "/data/" + name, "{}");
    fs::resize_file(dir + "/data/" + name, std::uintmax_t(2) << 20);
  }
  r = RunHuebound("--headless --scene 1 --frames 5" + Data(), Assets());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("settings.json: is 2 MiB, more than the 1 MiB allowed; using the defaults"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ads.conf: is 2 MiB, more than the 1 MiB allowed; ignored"), std::string::npos) << r.out;
  EXPECT_EQ(fs::file_size(dir + "/data/settings.json"), std::uintmax_t(2) << 20);
}

TEST_F(ProgramFiles, InputThatIsNotAFileIsRefused) {
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  struct Case {
    std::string path, says;
  };
  for (const Case& c : {Case{dir, "is a directory"}, Case{dir + "/fifo", "is not a regular file"},
                        Case{dir + "/missing.txt", "no such file"}}) {
    SCOPED_TRACE(c.path);
    ProcessResult r = RunHuebound("--headless --scene 1 --frames 5 --input " + c.path + Data(), Assets());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "huebound: " + c.path + ": cannot read the input script: " + c.says + "\n");
  }
}

// A script saved by a Windows editor is accepted (the events it queues are checked where
// scripts are parsed).
TEST_F(ProgramFiles, ScriptWithAByteOrderMarkAndWindowsLineEndsIsAccepted) {
  const std::string script = dir + "/script.txt";
  Write(script, "\xEF\xBB\xBF# from Notepad\r\n5 key down Escape\r\n6 button tap Play levels\r\n");
  ProcessResult r = RunHuebound("--headless --scene 1 --frames 30 --input " + script + Data(), Assets());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out.find("huebound:"), std::string::npos) << r.out;
}

// Text from files reaches the terminal with its control characters escaped, so a file can
// neither forge lines nor send escape sequences.
TEST_F(ProgramFiles, ControlCharactersFromFilesAreEscapedWhenEchoed) {
  const std::string script = dir + "/script.txt";
  Write(script, "1 key down \x1b[31mRed\x07\n");
  ProcessResult bad = RunHuebound("--headless --scene 1 --frames 5 --input " + script + Data(), Assets());
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.out, "huebound: " + script + ": line 1: unknown key \"\\x1b[31mRed\\x07\"\n");

  fs::create_directories(dir + "/data");
  Write(dir + "/data/ads.conf", "game_id=\x1b]0;owned\x07\rforged line\n");
  ProcessResult ads = RunHuebound("--headless --scene 1 --frames 5" + Data(), Assets());
  EXPECT_EQ(ads.exitCode, 0);
  EXPECT_NE(ads.out.find("\"\\x1b]0;owned\\x07\\rforged line\""), std::string::npos) << ads.out;
  for (char c : bad.out + ads.out)
    EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << "raw control character " << int(c);
}

}  // namespace

// The daily run from the command line: the mode's endless scene, the same run whatever the
// seed, and its score kept in the daily records alone.
TEST(ProgramTest, DailyFlagOpensTodaysRunOfTheMode) {
  std::string lines[2];
  for (int i : {0, 1}) {
    const std::string dir = TempDir();
    ProcessResult r = RunHuebound("--headless --daily fall --today 2027-01-04 --autoplay --frames 900 --seed " +
                                  std::to_string(i == 0 ? 1 : 4242) + " --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    lines[i] = r.out.substr(r.out.rfind("playing score"));
    EXPECT_TRUE(fs::exists(fs::path(dir) / "saveDaily")) << r.out;
    EXPECT_FALSE(fs::exists(fs::path(dir) / "saveHighestScore")) << r.out;
  }
  EXPECT_EQ(lines[0], lines[1]);
}

// Recorded runs from the command line: a run written with --record and played with
// --replay --headless ends on the run's own last line, and a file the game cannot play is
// refused in one line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/Shell.h"

namespace {

struct ProcessResult {
  int exitCode = -1;
  std::string out, lastLine;  // stdout and stderr together; the last line of it
};

ProcessResult RunHuebound(const std::string& args) {
  const testing_support::ShellResult ran = testing_support::Shell(std::string(HUEBOUND_EXE) + " " + args);
  ProcessResult r;
  r.exitCode = ran.exitCode;
  r.out = ran.out;
  std::string text = r.out;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  r.lastLine = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  return r;
}

std::string TempDir() {
  char tmpl[] = "/tmp/huebound-replay-XXXXXX";
  return mkdtemp(tmpl);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stand-in player plays a level to its win and endless runs to their loss (taking the
// continue offer on the way); each recording, played back headless in a fresh process with
// a fresh data directory, ends on the same line.
TEST(ReplayProgramTest, ARecordedBotRunReplaysToTheSameLastLine) {
  struct Case {
    int scene;
    const char* what;
    const char* ends;
  };
  for (const Case& c : {Case{9, "level 1", "won score "}, Case{5, "endless jump", "lost score "},
                        Case{7, "endless cannon", "lost score "}}) {
    const std::string dir = TempDir(), file = dir + "/run.hbr";
    const ProcessResult played = RunHuebound("--headless --scene " + std::to_string(c.scene) +
                                             " --bot --frames 20000 --record " + file + " --data-dir " + dir + "/played");
    ASSERT_EQ(played.exitCode, 0) << c.what << ": " << played.out;
    EXPECT_EQ(played.lastLine.rfind(c.ends, 0), 0u) << c.what << ": " << played.out;
    const ProcessResult replayed = RunHuebound("--headless --replay " + file + " --data-dir " + dir + "/replayed");
    EXPECT_EQ(replayed.exitCode, 0) << c.what << ": " << replayed.out;
    EXPECT_EQ(replayed.lastLine, played.lastLine) << c.what;
    // Nothing a replay plays is saved: no coins, no record, no stars.
    EXPECT_FALSE(std::filesystem::exists(dir + "/replayed/saveCoins")) << c.what;
  }
}

// A script given with a replay is the watcher's hand on the replay's bar: Escape leaves it
// for the select screen, which ends a headless run there.
TEST(ReplayProgramTest, AScriptWithAReplayPressesItsBar) {
  const std::string dir = TempDir(), file = dir + "/run.hbr";
  ASSERT_EQ(RunHuebound("--headless --scene 9 --bot --frames 3000 --record " + file + " --data-dir " + dir).exitCode, 0);
  std::ofstream(dir + "/leave.txt") << "30 key down Escape\n31 key up Escape\n";
  const ProcessResult left = RunHuebound("--headless --replay " + file + " --input " + dir + "/leave.txt --data-dir " + dir);
  EXPECT_EQ(left.exitCode, 0) << left.out;
  EXPECT_EQ(left.out.find("won score"), std::string::npos) << "left at frame 30, on the level select:\n" << left.out;
}

TEST(ReplayProgramTest, AFileItCannotPlayIsRefusedInOneLineWithExitTwo) {
  const std::string dir = TempDir(), file = dir + "/run.hbr";
  ASSERT_EQ(RunHuebound("--headless --scene 9 --autoplay --frames 300 --record " + file + " --data-dir " + dir).exitCode, 0);
  const std::string whole = ReadAll(file);
  ASSERT_GT(whole.size(), 40u);
  std::ofstream(dir + "/cut.hbr", std::ios::binary) << whole.substr(0, whole.size() - 5);
  std::ofstream(dir + "/text.hbr") << "0 key down J\n";
  struct Case {
    const char* name;
    const char* says;
  };
  for (const Case& c : {Case{"cut.hbr", "truncated: "}, Case{"text.hbr", "not a replay file"}}) {
    const std::string path = dir + "/" + c.name;
    const ProcessResult r = RunHuebound("--headless --replay " + path + " --data-dir " + dir);
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(r.out.rfind("huebound: " + path + ": " + c.says, 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
  // A run played from the command line is written only when a play scene ran.
  const ProcessResult menu = RunHuebound("--headless --scene 1 --frames 10 --record " + dir + "/menu.hbr --data-dir " + dir);
  EXPECT_EQ(menu.exitCode, 1) << menu.out;
  EXPECT_NE(menu.out.find("no run to record"), std::string::npos) << menu.out;
}

}  // namespace

// huebound-replay: `verify` plays a file headless and says whether the score it claims is
// the score its input reaches; `info` says what it holds.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "state/Replay.h"
#include "support/Shell.h"

namespace {

using ProcessResult = testing_support::ShellResult;
ProcessResult RunCommand(const std::string& command) { return testing_support::Shell(command); }

TEST(ReplayToolTest, VerifyTellsAnHonestClaimFromAForgedOne) {
  char tmpl[] = "/tmp/huebound-replay-tool-XXXXXX";
  const std::string dir = mkdtemp(tmpl), file = dir + "/run.hbr", forged = dir + "/forged.hbr";
  const ProcessResult played = RunCommand(std::string(HUEBOUND_EXE) + " --headless --scene 9 --bot --frames 3000 --record " +
                                   file + " --data-dir " + dir + "/data");
  ASSERT_EQ(played.exitCode, 0) << played.out;
  // The run's last line (the store's notes on a fresh data folder come before it).
  const std::string all = played.out.substr(0, played.out.size() - 1);
  const std::string line = all.substr(all.rfind('\n') + 1);
  ASSERT_EQ(line.rfind("won score ", 0), 0u) << played.out;

  const ProcessResult honest = RunCommand(std::string(HUEBOUND_REPLAY_TOOL) + " verify " + file);
  EXPECT_EQ(honest.exitCode, 0) << honest.out;
  EXPECT_NE(honest.out.find("claimed " + line + "\nreached " + line + "\nstate 0x"), std::string::npos) << honest.out;
  EXPECT_NE(honest.out.find("\nmatches\n"), std::string::npos) << honest.out;

  // The same input claiming a better score: checksum and all made good, as a forger would.
  Replay run;
  ASSERT_EQ(ReadReplay(file, &run), ReplayRead::ok);
  run.outcome = "won score 99999";
  run.score = 99999;
  ASSERT_TRUE(WriteReplay(forged, run));
  const ProcessResult lie = RunCommand(std::string(HUEBOUND_REPLAY_TOOL) + " verify " + forged);
  EXPECT_EQ(lie.exitCode, 1) << lie.out;
  EXPECT_NE(lie.out.find("claimed won score 99999\nreached " + line + "\n"), std::string::npos) << lie.out;
  EXPECT_NE(lie.out.find("does not match"), std::string::npos) << lie.out;

  const ProcessResult info = RunCommand(std::string(HUEBOUND_REPLAY_TOOL) + " info " + file);
  EXPECT_EQ(info.exitCode, 0) << info.out;
  EXPECT_NE(info.out.find("run       level 1 (scene 9), "), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("claims    " + line), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("build     " + ReplayBuildIdentity()), std::string::npos) << info.out;

  const ProcessResult refused = RunCommand(std::string(HUEBOUND_REPLAY_TOOL) + " verify " + dir);
  EXPECT_EQ(refused.exitCode, 2) << refused.out;
  EXPECT_EQ(refused.out, "huebound-replay: " + dir + ": not a file\n");
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace

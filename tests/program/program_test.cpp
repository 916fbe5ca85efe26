// The huebound program's command line, run as a child process the way a tester would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct ProcessResult {
  int exitCode = -1;
  std::string out;  // stdout and stderr together
};

ProcessResult RunHuebound(const std::string& args) {
  std::string cmd = std::string(HUEBOUND_EXE) + " " + args + " 2>&1";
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

TEST(ProgramTest, BadFlagsGetOneClearLineAndExitTwo) {
  struct Case { const char* args; const char* says; };
  for (Case c : {Case{"--headless --bogus", "unknown option: --bogus"},
                 Case{"--headless --frames", "--frames needs"},
                 Case{"--headless --frames -3", "--frames needs"},
                 Case{"--headless --scene x", "--scene needs"},
                 Case{"--headless --ads sometimes", "--ads needs"},
                 Case{"--headless --windowed 12", "--windowed needs"}}) {
    ProcessResult r = RunHuebound(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
  }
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

#pragma once
// A fresh data directory per test, the store's settings reset, and its log captured.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "state/SaveStore.h"

struct LogLine {
  engine::LogLevel level;
  std::string text;
};

class SaveStoreTest : public ::testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/huebound-state-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    SaveStore::SetDataDirectory(dir.string());
    SaveStore::encode = true;
    SaveStore::password = "0123456789Test";
    SaveStore::SetLogSink([this](engine::LogLevel level, const std::string& text) {
      logs.push_back({level, text});
    });
  }

  void TearDown() override {
    SaveStore::SetLogSink(nullptr);
    SaveStore::UnlockDataDirectory();
    SaveStore::SetDataDirectory("");  // back to following the application's directory
    SaveStore::encode = false;
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir, ec);
  }

  std::string Path(const std::string& key) const { return (dir / key).string(); }

  std::string ReadFile(const std::string& key) const {
    std::ifstream in(Path(key), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  void WriteFile(const std::string& key, const std::string& bytes) const {
    std::ofstream(Path(key), std::ios::binary) << bytes;
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  bool Logged(engine::LogLevel level, const std::string& part) const {
    for (const auto& l : logs)
      if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::filesystem::path dir;
  std::vector<LogLine> logs;
};

// Runs body in a child process and gives its exit code, or -1 when it was killed: a child
// that blocks (on a FIFO, say) is ended by its alarm after `seconds`, so the suite never
// hangs on the fault it looks for.
inline int InChild(const std::function<int()>& body, unsigned seconds = 20) {
  const pid_t child = fork();
  if (child < 0) return -2;
  if (child == 0) {
    alarm(seconds);
    _exit(body());
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

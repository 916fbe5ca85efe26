#pragma once
// `huebound --dump-ui FILE` run as a tester would, in a data directory of the test's own:
// save values written beforehand with huebound-save for one device, the program started
// headless on a scene for a few frames, and its dump read back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace testing_support {

class UiDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/huebound-dump-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  static int Run(const std::string& cmd) {
    const int status = std::system((cmd + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Writes one save value as the game would read it on this device.
  void Save(const std::string& key, const std::string& value) {
    ASSERT_EQ(Run(std::string(HUEBOUND_BINARY_DIR) + "/huebound-save write --dir '" + dir + "/data' --key " + key +
                  " --json '" + value + "' --device-id " + kDevice),
              0);
  }
  // What the program shows on this scene after five frames; discarded when it wrote nothing.
  nlohmann::json Dump(int scene) {
    const std::string out = dir + "/ui.json";
    std::filesystem::remove(out);
    EXPECT_EQ(Run(std::string(HUEBOUND_EXE) + " --headless --scene " + std::to_string(scene) +
                  " --frames 5 --data-dir '" + dir + "/data' --device-id " + kDevice + " --dump-ui '" + out + "'"),
              0);
    std::ifstream in(out);
    return nlohmann::json::parse(in, nullptr, false);
  }
  // The first item of this name; null when there is none.
  static const nlohmann::json* Item(const nlohmann::json& dump, const std::string& name) {
    for (const nlohmann::json& item : dump["items"])
      if (item["name"] == name) return &item;
    return nullptr;
  }

  static constexpr const char* kDevice = "dump-ui-device";
  std::string dir;
};

}  // namespace testing_support

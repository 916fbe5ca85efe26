// libFuzzer target: whatever bytes lie at a key's path, Load returns a value (the stored
// one or the default) and never crashes, hangs or reads out of bounds. The first input byte
// picks encode on or off and the value type; the rest is the file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "state/SaveStore.h"

// The fuzzer builds the store without the engine: its log goes nowhere.
SaveStore::LogSink SaveStore::DefaultLogSink() {
  return [](engine::LogLevel, const std::string&) {};
}
std::string SaveStore::DefaultDataDirectory() { return "."; }
void SaveStore::Stored() {}
void SaveStore::Report(engine::Application::Storage, std::string) {}

namespace {
std::string dirPath;

void RemoveDir() {
  std::error_code ec;
  std::filesystem::remove_all(dirPath, ec);
}

const std::string& Dir() {
  if (dirPath.empty()) {
    char pattern[] = "/tmp/huebound-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    dirPath = pattern;
    std::atexit(RemoveDir);
  }
  return dirPath;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  SaveStore::SetDataDirectory(Dir());
  SaveStore::encode = (data[0] & 1) != 0;
  SaveStore::password = "0123456789Fuzz";
  const std::string path = SaveStore::PathFor("saveFuzz");
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);
  switch ((data[0] >> 1) & 3) {
    case 0: (void)SaveStore::Load("saveFuzz", 7); break;
    case 1: (void)SaveStore::Load("saveFuzz", true); break;
    case 2: (void)SaveStore::Load("saveFuzz", std::vector<int>{1, 2}); break;
    case 3: (void)SaveStore::Load("saveFuzz", std::vector<bool>{true}); break;
  }
  return 0;
}

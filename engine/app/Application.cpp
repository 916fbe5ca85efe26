#include "engine/app/Application.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct LogState {
  std::vector<LogEntry> entries;
  Debug::Echo echo = Debug::Echo::WarningsAndErrors;
};
LogState& LogData() {
  static LogState s;
  return s;
}
void Write(LogLevel level, const std::string& message) {
  auto& s = LogData();
  // Keep the capture bounded in long runs; tests look at recent lines.
  if (s.entries.size() > 100000) s.entries.erase(s.entries.begin(), s.entries.begin() + 50000);
  s.entries.push_back({level, message});
  bool show = s.echo == Debug::Echo::All ||
              (s.echo == Debug::Echo::WarningsAndErrors && level != LogLevel::Info);
  if (show) {
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::cerr << tag << message << '\n';
  }
}

struct AppState {
  NetworkReachability reach = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::optional<std::string> deviceId;
  std::string dataPath;
  bool headless = true;
};
AppState& App() {
  static AppState s;
  return s;
}
}  // namespace

void Debug::Log(const std::string& m) { Write(LogLevel::Info, m); }
void Debug::LogWarning(const std::string& m) { Write(LogLevel::Warning, m); }
void Debug::LogError(const std::string& m) { Write(LogLevel::Error, m); }
const std::vector<LogEntry>& Debug::entries() { return LogData().entries; }
void Debug::ClearEntries() { LogData().entries.clear(); }
bool Debug::Contains(const std::string& message) {
  for (auto& e : LogData().entries)
    if (e.message == message) return true;
  return false;
}
void Debug::SetEcho(Echo echo) { LogData().echo = echo; }

void Application::Quit() { Engine::Get().RequestQuit(); }
bool Application::quitRequested() { return Engine::Get().quitRequested(); }

NetworkReachability Application::internetReachability() { return App().reach; }
void Application::SetInternetReachability(NetworkReachability r) { App().reach = r; }

std::string Application::deviceUniqueIdentifier() {
  if (App().deviceId) return *App().deviceId;
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) {
      App().deviceId = id;
      return id;
    }
  }
  // No machine id: make one up once and keep it with the saves, so the password stays the
  // same across runs.
  std::string file = persistentDataPath() + "/.device-id";
  if (auto bytes = ReadAllBytes(file); bytes && !bytes->empty()) {
    App().deviceId = std::string(bytes->begin(), bytes->end());
    return *App().deviceId;
  }
  std::random_device rd;
  std::string id;
  const char* hex = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
  WriteAllBytes(file, std::vector<uint8_t>(id.begin(), id.end()));
  App().deviceId = id;
  return id;
}

void Application::SetDeviceUniqueIdentifier(std::optional<std::string> id) { App().deviceId = std::move(id); }

std::string Application::persistentDataPath() {
  auto& s = App();
  if (s.dataPath.empty()) {
    // The per-user data directory of the freedesktop convention, as the window backend's
    // preference path also resolves it.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : (home ? std::string(home) + "/.local/share" : ".");
    s.dataPath = base + "/huebound";
  }
  std::error_code ec;
  std::filesystem::create_directories(s.dataPath, ec);
  return s.dataPath;
}

void Application::SetPersistentDataPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  App().dataPath = std::move(path);
}

std::optional<std::vector<uint8_t>> Application::ReadAllBytes(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Application::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + tmp + ": " + std::strerror(errno));
  size_t off = 0;
  while (off < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail("cannot write " + tmp + ": " + why);
    }
    off += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail("cannot flush " + tmp + ": " + why);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail("cannot replace " + path + ": " + why);
  }
  return true;
}

bool Application::isHeadless() { return App().headless; }
void Application::SetHeadless(bool headless) { App().headless = headless; }
bool Application::isDesktop() { return true; }

}  // namespace engine

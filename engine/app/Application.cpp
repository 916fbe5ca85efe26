#include "engine/app/Application.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <random>

#include "engine/core/Engine.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
struct LogState {
  std::vector<LogEntry> entries;
  Debug::Echo echo = Debug::Echo::WarningsAndErrors;
};
// A static inside the function is built on first use, so logging works even from another file's
// static initialiser.
LogState& LogData() {
  static LogState s;
  return s;
}
void Write(LogLevel level, const std::string& message) {
  auto& s = LogData();
  // Keep the capture bounded in long runs; tests look at recent lines.
  if (s.entries.size() > 100000) s.entries.erase(s.entries.begin(), s.entries.begin() + 50000);
  // The trim runs before this push: with 100001 entries held, the oldest 50000 go, 50001 stay, and
  // this line makes 50002.
  s.entries.push_back({level, message});
  bool show = s.echo == Debug::Echo::All ||
              (s.echo == Debug::Echo::WarningsAndErrors && level != LogLevel::Info);
  if (show) {
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // Only the echoed copy is escaped. The entry keeps the raw text, which is what Contains
    // compares against.
    std::cerr << tag << Debug::Printable(message) << '\n';
  }
}

struct AppState {
  NetworkReachability reach = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::optional<std::string> deviceId;
  std::string dataPath;
  bool dataPathChosen = false;  // by --data-dir or a test, rather than the convention
  bool headless = true;
  std::optional<bool> desktop;  // a test's answer to isDesktop
  std::vector<int> vibrations;
};
AppState& App() {
  static AppState s;
  return s;
}
}  // namespace

void Debug::Log(const std::string& m) { Write(LogLevel::Info, m); }
void Debug::LogWarning(const std::string& m) { Write(LogLevel::Warning, m); }
void Debug::LogError(const std::string& m) { Write(LogLevel::Error, m); }
// This is the live vector, so a later log call may reallocate or trim it: hold no iterator or
// element reference across one.
const std::vector<LogEntry>& Debug::entries() { return LogData().entries; }
void Debug::ClearEntries() { LogData().entries.clear(); }
// Matches the whole message exactly, at any level; a line already trimmed from the capture is no
// longer found.
bool Debug::Contains(const std::string& message) {
  for (auto& e : LogData().entries)
    if (e.message == message) return true;
  return false;
}
void Debug::SetEcho(Echo echo) { LogData().echo = echo; }

// Walks the bytes once, copying printable ASCII and well-formed UTF-8 and escaping the rest, so a
// logged string cannot steer the terminal. Byte 0x1b comes out as \x1b. A backslash passes
// unchanged, so the result is for reading and cannot be decoded back.
std::string Debug::Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  auto escape = [&](unsigned char c) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else (out += "\\x") += {kHex[c >> 4], kHex[c & 15]};
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      escape(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A well-formed UTF-8 sequence (no overlong forms, surrogates or values past U+10FFFF)
    // is kept, except the C1 controls U+0080 to U+009F, which some terminals obey.
    const size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    // Length 0 covers stray continuation bytes and the leads 0xc0 and 0xc1, which could only start
    // overlong forms. The size test must come before the loop, which reads up to length - 1 bytes
    // ahead.
    bool ok = length > 0 && c <= 0xf4 && i + length <= text.size();
    for (size_t k = 1; ok && k < length; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
    if (ok && length > 2) {
      const auto c1 = static_cast<unsigned char>(text[i + 1]);
      // The second byte settles the remaining cases: after e0 or f0 a low one is overlong, after
      // ed a high one is a surrogate, after f4 a high one passes U+10FFFF. For example ed a0 80
      // would be U+D800, and ends up as three escapes.
      ok = !(c == 0xe0 && c1 < 0xa0) && !(c == 0xed && c1 >= 0xa0) && !(c == 0xf0 && c1 < 0x90) &&
           !(c == 0xf4 && c1 >= 0x90);
    }
    if (ok && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0) ok = false;
    // Only the lead byte is escaped and skipped, so a good character after a broken one survives:
    // e2 41 gives \xe2A.
    if (!ok) {
      escape(c);
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string Debug::Excerpt(std::string_view text, std::size_t length) {
  if (text.size() <= length) return std::string(text);
  std::size_t cut = length;
  // Back to the start of a UTF-8 sequence, so no character is split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

void Application::Quit() { Engine::Get().RequestQuit(); }
bool Application::quitRequested() { return Engine::Get().quitRequested(); }

#ifdef __EMSCRIPTEN__
bool Application::canQuit() { return false; }
// The page (web/pre.js) keeps the data directory's files in IndexedDB and stores those that
// changed; in a test program under node there is no page and nothing to store.
void Application::FlushPersistentData() {
  EM_ASM({ if (Module.hueboundFlushSaves) Module.hueboundFlushSaves(); });
}
#else
bool Application::canQuit() { return true; }
void Application::FlushPersistentData() {}
#endif

namespace {
std::mutex& StorageMutex() {
  static std::mutex m;
  return m;
}
Application::StorageStatus& StorageNow() {
  static Application::StorageStatus status;
  return status;
}
}  // namespace

void Application::ReportStorage(Storage state, std::string why) {
  std::lock_guard lock(StorageMutex());
  StorageStatus& now = StorageNow();
  if (now.state == state && now.why == why) return;
  now.state = state;
  now.why = std::move(why);
  ++now.serial;
}

// A fresh process keeps its progress until told otherwise (tests start each case so).
const StaticsReset resetStorage([] { Application::ReportStorage(Application::Storage::kept); });

Application::StorageStatus Application::storageStatus() {
  std::lock_guard lock(StorageMutex());
  return StorageNow();
}

NetworkReachability Application::internetReachability() { return App().reach; }
void Application::SetInternetReachability(NetworkReachability r) { App().reach = r; }

// Tries the cached id, the machine id, then the file kept with the saves, and makes a new one
// last. The first hit is cached, so changing the data path later does not change the id.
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
  constexpr std::size_t kMaxDeviceIdBytes = 4096;  // ours are 32 characters
  // An unreadable, oversized or empty file counts as no id, and a new one is made below.
  if (auto bytes = ReadAllBytes(file, kMaxDeviceIdBytes); bytes && !bytes->empty()) {
    App().deviceId = std::string(bytes->begin(), bytes->end());
    return *App().deviceId;
  }
  std::random_device rd;
  std::string id;
  const char* hex = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) id += hex[rd() % 16];
  // The result is not checked: if the write fails, the id still holds for this run through the
  // cache.
  WriteAllBytes(file, std::vector<uint8_t>(id.begin(), id.end()));
  App().deviceId = id;
  return id;
}

// Passing nullopt clears the cache, so the next request goes through the whole lookup again.
void Application::SetDeviceUniqueIdentifier(std::optional<std::string> id) { App().deviceId = std::move(id); }

namespace {
// A base directory of the freedesktop convention: the variable when it holds an absolute
// path (relative ones are to be ignored), else the default under $HOME.
std::string XdgBase(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  // Without a usable variable or HOME the base is the working directory; cachePath tests for this
  // exact "." to recognise that case.
  return home && *home ? std::string(home) + "/" + underHome : ".";
}

std::string Created(const std::string& dir) {
  std::error_code ec;
  // The error_code form does not throw. A directory that cannot be made shows up later, when a
  // file in it is opened.
  std::filesystem::create_directories(dir, ec);
  return dir;
}

// Moves one file (or a link, kept a link to the same target) to `to`; false when it cannot.
bool MoveFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(from, ec))) {
    fs::path target = fs::read_symlink(from, ec);
    // A relative target is read from the link's own directory, so it would point elsewhere after
    // the move; joining it to the old parent keeps it on the same file.
    if (!ec && target.is_relative()) target = from.parent_path() / target;
    if (!ec) fs::create_symlink(target, to, ec);
    if (!ec) fs::remove(from, ec);
  } else {
    fs::rename(from, to, ec);
    // A rename cannot cross file systems, so copy and then remove. The original goes only after
    // the copy succeeded; if just the removal fails, both files exist and the result is false.
    if (ec == std::errc::cross_device_link) {
      ec.clear();
      fs::copy_file(from, to, fs::copy_options::none, ec);
      if (!ec) fs::remove(from, ec);
    }
  }
  why = ec.message();
  return !ec;
}
}  // namespace

std::string Application::persistentDataPath() {
  auto& s = App();
  // Caching the default here leaves dataPathChosen false, so settings still go to the separate
  // config directory.
  if (s.dataPath.empty()) s.dataPath = XdgBase("XDG_DATA_HOME", ".local/share") + "/huebound";
  return Created(s.dataPath);
}

void Application::SetPersistentDataPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  App().dataPath = std::move(path);
  // An empty path undoes the choice, and the next persistentDataPath call works out the default
  // again.
  App().dataPathChosen = !App().dataPath.empty();
}

std::string Application::configPath() {
  if (App().dataPathChosen) return persistentDataPath();
  return Created(XdgBase("XDG_CONFIG_HOME", ".config") + "/huebound");
}

std::string Application::cachePath() {
#if defined(__EMSCRIPTEN__)
  return "";
#else
  const std::string base = XdgBase("XDG_CACHE_HOME", ".cache");
  // Having no cache place is reported as "" rather than falling back to the working directory.
  // Unlike the data and config paths, this one is not created here.
  return base == "." ? "" : base + "/huebound";
#endif
}

// Gives the file's place in the config directory, first moving over one found in the data
// directory. Once moved, later calls return early because the old file is gone. The new path is
// returned even when the move fails.
std::string Application::ConfigFile(const std::string& name) {
  namespace fs = std::filesystem;
  const std::string dir = configPath(), path = dir + "/" + name;
  if (App().dataPathChosen) return path;
  const fs::path old = fs::path(persistentDataPath()) / name;
  std::error_code ec;
  const fs::file_status was = fs::symlink_status(old, ec);
  if (ec || !(fs::is_regular_file(was) || fs::is_symlink(was))) return path;
  // symlink_status does not follow links, so even a dangling link counts as present. This also
  // stops a move onto itself when both directories are the same, and protects the target from the
  // rename, which would replace it.
  if (fs::exists(fs::symlink_status(path, ec))) return path;  // one is here already: the old stays
  std::string why;
  if (MoveFile(old, path, why)) Debug::Log("moved " + old.string() + " to " + path);
  else Debug::LogWarning("cannot move " + old.string() + " to " + dir + ": " + why);
  return path;
}

// An empty optional with an empty error means there is no such file; with text in the error, the
// read failed. An empty file gives an empty vector.
std::optional<std::vector<uint8_t>> Application::ReadAllBytes(const std::string& path, std::size_t maxBytes,
                                                              std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (error) error->clear();
  // Non-blocking open, so a FIFO planted at the path is refused instead of waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    return fail(std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // The reason is taken before close, which may overwrite errno.
    std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file");
  }
  auto tooLarge = [&](uint64_t size) {
    return fail("is " + DescribeSize(size) + ", more than the " + DescribeSize(maxBytes) + " allowed");
  };
  // Checked before reserve, so an oversized file costs no memory.
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return tooLarge(static_cast<uint64_t>(st.st_size));
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::string why = std::strerror(errno);
      ::close(fd);
      return fail(why);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
    if (bytes.size() > maxBytes) {  // it grew while we read it
      ::close(fd);
      return tooLarge(bytes.size());
    }
  }
  ::close(fd);
  return bytes;
}

// Exact multiples print whole and others with one decimal, but below 1 MiB an uneven size stays in
// bytes: 4096 is "4 KiB", 1536 is "1536 bytes", 1572864 is "1.5 MiB".
std::string Application::DescribeSize(uint64_t bytes) {
  constexpr uint64_t KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024;
  char text[48];
  if (bytes >= GiB) std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / GiB);
  else if (bytes >= MiB && bytes % MiB == 0) std::snprintf(text, sizeof text, "%llu MiB", static_cast<unsigned long long>(bytes / MiB));
  else if (bytes >= MiB) std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / MiB);
  else if (bytes >= KiB && bytes % KiB == 0) std::snprintf(text, sizeof text, "%llu KiB", static_cast<unsigned long long>(bytes / KiB));
  else std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  return text;
}

bool Application::WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  const std::span<const uint8_t> whole(bytes);
  return WriteAllBytes(path, std::span(&whole, 1), Durability::flushed, error);
}

// Writes the runs one after another to a temporary beside the target, then renames it into place.
// Readers see the old content or the whole new one, and a failure before the rename leaves the old
// file as it was.
bool Application::WriteAllBytes(const std::string& path, std::span<const std::span<const uint8_t>> runs,
                                Durability durability, std::string* error) {
  namespace fs = std::filesystem;
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  fs::path target(path);
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // A name of this process's own that no file has yet: two writes of one path at once (a
  // cache entry made again while the first is still written) never share a temporary.
  static std::atomic<unsigned> writes{0};
  std::string tmp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 8; ++tries) {
    tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(writes++);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;  // only a dead writer's leftover is worth a new name
  }
  if (fd < 0) return fail("cannot create " + tmp + ": " + std::strerror(errno));
  auto undo = [&](const std::string& what) {
    std::string why = std::strerror(errno);
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail(what + tmp + ": " + why);
  };
  for (std::span<const uint8_t> run : runs) {
    while (!run.empty()) {
      ssize_t n = ::write(fd, run.data(), run.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write of 0 bytes sets no errno, so one is supplied for undo to report.
        if (n == 0) errno = ENOSPC;
        return undo("cannot write ");
      }
      // A write may take only part of the run: after 4 of 10 bytes, the loop continues with the
      // other 6.
      run = run.subspan(static_cast<size_t>(n));
    }
  }
  // Flushing must precede the rename, or a crash could leave the final name on incomplete data.
  if (durability == Durability::flushed && ::fsync(fd) != 0) return undo("cannot flush ");
  // Close can report a late write error. The descriptor is not to be closed twice, so this path
  // does not use undo.
  if (::close(fd) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail("cannot flush " + tmp + ": " + why);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return fail("cannot replace " + path + ": " + why);
  }
  if (durability == Durability::flushed) FlushPersistentData();
  return true;
}

#ifndef HUEBOUND_DATA_FROM_BIN
#define HUEBOUND_DATA_FROM_BIN "../share/huebound"
#endif
#ifndef HUEBOUND_INSTALLED_DATA_DIR
#define HUEBOUND_INSTALLED_DATA_DIR "/usr/local/share/huebound"
#endif

std::string Application::executableDirectory() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? "" : exe.parent_path().string();
}

std::vector<std::string> Application::assetDirectories() {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("HUEBOUND_ASSETS"); env && *env) dirs.emplace_back(env);
  if (std::string exe = executableDirectory(); !exe.empty()) {
    dirs.push_back(exe + "/assets");
    // The join is resolved as text only: /opt/g/bin with ../share/huebound becomes
    // /opt/g/share/huebound, whether or not it exists.
    dirs.push_back((std::filesystem::path(exe) / HUEBOUND_DATA_FROM_BIN).lexically_normal().string());
  }
  dirs.emplace_back(HUEBOUND_INSTALLED_DATA_DIR);
  return dirs;
}

// The first directory holding the name wins, so an earlier one can override single files while the
// rest come from later ones. Returns "" when none has it.
std::string Application::FindAsset(const std::string& relative) {
  for (const std::string& dir : assetDirectories()) {
    std::error_code ec;
    std::string path = dir + "/" + relative;
    if (std::filesystem::exists(path, ec)) return path;
  }
  return "";
}

bool Application::isHeadless() { return App().headless; }
void Application::SetHeadless(bool headless) { App().headless = headless; }
void Application::SetDesktop(std::optional<bool> desktop) { App().desktop = desktop; }
#ifdef __EMSCRIPTEN__
// A page read with a mouse (and so, most likely, a keyboard); a phone's page is touched.
bool Application::isDesktop() {
  if (App().desktop) return *App().desktop;
  return EM_ASM_INT({
    return typeof matchMedia != 'function' || matchMedia('(hover: hover) and (pointer: fine)').matches;
  }) != 0;
}
bool Application::canFullscreen() {
  // No document where the engine runs under node (the replay tool): no full screen there.
  return EM_ASM_INT({
    return typeof document != 'undefined' && !!(document.fullscreenEnabled || document.webkitFullscreenEnabled);
  }) != 0;
}
#else
bool Application::isDesktop() { return App().desktop.value_or(true); }
bool Application::canFullscreen() { return true; }
#endif

void Application::Vibrate(int milliseconds) {
  if (milliseconds <= 0) return;
  auto& felt = App().vibrations;
  if (felt.size() >= 1000) felt.erase(felt.begin(), felt.begin() + 500);  // a long run's record stays small
  felt.push_back(milliseconds);
#ifdef __EMSCRIPTEN__
  // A browser without a motor, or one that refuses (no tap on the page yet), does nothing.
  EM_ASM({ if (typeof navigator != 'undefined' && navigator.vibrate) navigator.vibrate($0); }, milliseconds);
#endif
}

const std::vector<int>& Application::vibrations() { return App().vibrations; }

// A test's platform and felt buzzes are its own.
const StaticsReset resetPlatformAnswers([] {
  App().desktop.reset();
  App().vibrations.clear();
});

}  // namespace engine

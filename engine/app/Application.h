#pragma once
// The application's services: the debug log, quitting, network reachability, the device's
// unique identifier, the persistent data directory and whole-file reads and writes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Debug {
 public:
  static void Log(const std::string& message);
  static void LogWarning(const std::string& message);
  static void LogError(const std::string& message);

  // Tests capture the log; the program echoes it to stderr (quiet: warnings and errors).
  static const std::vector<LogEntry>& entries();
  static void ClearEntries();
  static bool Contains(const std::string& message);  // any entry equal to message
  enum class Echo { None, WarningsAndErrors, All };
  static void SetEcho(Echo echo);

  // Text from files and scripts made safe to print on a terminal: control characters, C1
  // controls and bytes that are not UTF-8 become \xNN (\n, \r, \t as such), so a hostile
  // file can neither break a one-line message nor send escape sequences. The echo applies
  // it to every message.
  static std::string Printable(std::string_view text);
  // Outside input quoted back in a message (a name from a script, a line of a file, a word
  // of the command line): at most `length` bytes of it, cut between characters, and then
  // "..." with its whole size, so a mistaken input of megabytes still makes one short line.
  static constexpr std::size_t kEchoLength = 80;
  static std::string Excerpt(std::string_view text, std::size_t length = kEchoLength);
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
 public:
  static void Quit();
  static bool quitRequested();
  // Whether this platform lets the program end itself: a browser page is closed by its
  // reader, so there a Quit control would do nothing.
  static bool canQuit();

  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);  // the platform or a test

  // From the machine id (/etc/machine-id), unless overridden.
  static std::string deviceUniqueIdentifier();
  static void SetDeviceUniqueIdentifier(std::optional<std::string> id);

  // Per-user data directory (the saves): $XDG_DATA_HOME/huebound, by default
  // ~/.local/share/huebound; created on first use. Overridden by --data-dir and tests.
  static std::string persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  // Per-user configuration directory (settings the player may edit):
  // $XDG_CONFIG_HOME/huebound, by default ~/.config/huebound; created on first use. A data
  // directory chosen by --data-dir or a test holds the configuration too, so one directory
  // is a whole player.
  static std::string configPath();
  // Per-user cache directory (what the program can make again, kept to start sooner):
  // $XDG_CACHE_HOME/huebound, by default ~/.cache/huebound; not created here. "" where
  // there is none (a browser page, a user without a home).
  static std::string cachePath();
  // The path of a configuration file. A file of that name still in the data directory, where
  // earlier versions kept it, is moved here the first time it is asked for (a link is moved
  // as a link to the same target) unless one is here already; the move is logged once.
  static std::string ConfigFile(const std::string& name);

  // Reads a whole regular file of at most maxBytes, checked before reading and again while
  // reading (the file may grow). nullopt when it cannot; *error then says why in a few
  // words ("is a directory", "is 4 GiB, more than the 1 MiB allowed"), and stays empty when
  // nothing exists at path. A FIFO or device is refused without being waited on.
  static constexpr std::size_t kDefaultReadLimit = std::size_t(64) << 20;
  static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path,
                                                          std::size_t maxBytes = kDefaultReadLimit,
                                                          std::string* error = nullptr);
  // "512 bytes", "4 KiB", "1 MiB", "4.0 GiB": a file size for messages.
  static std::string DescribeSize(uint64_t bytes);
  // Writes through a temporary file in the same directory (a new name, so nothing planted
  // there is followed), flushed, then renamed over the target, so a crash mid-write leaves
  // the previous file whole. False on failure.
  static bool WriteAllBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                            std::string* error = nullptr);
  // What a write waits for before its rename: the disk (a save, which a crash must not take
  // back), or nothing (a cache, whose entry a crash only costs being made again; a start
  // should not wait for the disk over it).
  enum class Durability { flushed, unflushed };
  // The same, of `runs` in turn, so a file made of parts is never joined in memory first.
  static bool WriteAllBytes(const std::string& path, std::span<const std::span<const uint8_t>> runs,
                            Durability durability, std::string* error = nullptr);
  // To call after files under the data directory changed. On the desktop they are on disk
  // already; a browser page stores the files that changed in its IndexedDB now (a few
  // milliseconds), so that a tab closed right after a save keeps it. WriteAllBytes calls it
  // itself.
  static void FlushPersistentData();

  // Whether the player's progress is being kept, so the screen can say so once, in plain
  // words. The save store reports how its writes went; a browser page reports its storage's.
  // `why` completes the notice's sentence for the state, in lower case: failing, "Progress
  // could not be saved: the disk is full"; elsewhere, "Progress is not being kept: the game
  // is open in another window"; unavailable, "Progress will not be kept: ..."; empty gives
  // the notice's own words. `serial` grows with every change of state or reason, so a
  // notice shows once per change. Any thread may report.
  enum class Storage { kept, failing, elsewhere, unavailable };
  struct StorageStatus {
    Storage state = Storage::kept;
    std::string why;
    long long serial = 0;
  };
  static void ReportStorage(Storage state, std::string why = {});
  static StorageStatus storageStatus();

  // The shipped data (level files, fonts) lives in the first of these that exists: the
  // directory named by HUEBOUND_ASSETS, `assets` beside the program (the build tree), the
  // installed data directory reached from the program's own place (an install under any
  // prefix), and the one the install prefix names. Nothing of the build tree is compiled in.
  static std::vector<std::string> assetDirectories();
  // The first asset directory holding `relative` (a file or directory), as a path; "" when
  // none does.
  static std::string FindAsset(const std::string& relative);
  // The directory of the running program, "" when it cannot be told.
  static std::string executableDirectory();

  // Whether this process runs without a window (the headless backends).
  static bool isHeadless();
  static void SetHeadless(bool headless);
  // Desktop or phone: the colour keys are shown on the buttons only on desktop, and only a
  // desktop's settings offer keys and a window. A page read by touch is a phone's. A test
  // may say which (nullopt: the platform's own answer).
  static bool isDesktop();
  static void SetDesktop(std::optional<bool> desktop);
  // Whether the screen can be given to the game whole: a desktop's window can, and a page
  // where the browser lets one (an iPhone's does not).
  static bool canFullscreen();

  // A short buzz of the device, where it has a motor (a phone's page); nothing on the
  // desktop and headless. Every call is kept in vibrations() (milliseconds, oldest first),
  // so a test sees what a player would have felt.
  static void Vibrate(int milliseconds);
  static const std::vector<int>& vibrations();
};

}  // namespace engine

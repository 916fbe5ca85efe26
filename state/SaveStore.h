#pragma once
// The saved progress store: one small file per key in the data directory, each holding one
// value (int, bool, or an array of either) as compact JSON, wrapped in Base64 and, with
// encode on, encrypted with Rijndael-256 under a key derived from the password.
// Process-wide; only the main thread saves and loads. Saves are written at once, or with
// background writes on (the game's setting) by one writer thread, so no frame waits for the
// encryption or the disk: in the order they were made, a newer save of a key replacing its
// waiting one, each still written whole and atomically, and a load sees the newest value
// saved whether or not it has landed. Everything queued is written before the process exits
// (and at Flush); a kill loses at most the saves still waiting, never a whole file.
//
// A file that is missing, damaged, truncated, written under another password or simply not
// a save file reads as missing: a warning naming the key, and the caller's default comes
// back. Such a file is never lost: the first save to its key moves it aside as
// KEY.unreadable (KEY.unreadable.1, .2 ... when taken), with one warning, so support can
// still open it. A save that cannot be written (read-only or full storage, something in the
// way) leaves the previous file whole, is logged and reported to the application (so the
// player is told, in plain words) once for each new cause, and is written again with the
// next save and at every Retry until it lands; the first save to land after the last
// failure reports progress kept again. No exception leaves the store except the argument
// error for an empty key.
//
// Saves of two processes never mix (each writes its own temporary and renames it in), and
// the copy of the game that owns the data directory holds an advisory lock on it. A second
// copy started on the same directory warns once, reports that progress is kept elsewhere,
// and holds its saves instead of writing them over the first one's progress with its own
// older view; once the lock is free (a Retry, or its own exit, finds it so) it takes the
// directory over and writes what it held, each file merged with what the first copy left
// there by the key's rule (SetMerge).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"

class SaveStore {
 public:
  // Settings, assigned directly by the Game at start-up before its first load.
  static inline bool encode = false;
  // Stands in until the Game composes the real one; no build of the game saves under it.
  static inline std::string password = "huebound-store-default-password";

  // While set, a save is taken and dropped: a replay plays a run again without paying its
  // coins or keeping its records a second time.
  static inline bool discardSaves = false;

  // Turning background writes off first writes everything queued.
  static void SetBackgroundWrites(bool on);
  static bool backgroundWrites();
  // Waits until every queued save has landed, then passes on what the writer logged.
  static void Flush();
  // Passes on the writer's warnings and errors without waiting (the sink sees them on the
  // calling thread, which should be the main one).
  static void DeliverLogs();
  // Files the writer thread has written in this process (a newer save replacing a waiting
  // one spares a write).
  static long long filesWritten();

  // Where the files live. Empty (the default) follows the application's persistent data
  // directory.
  static void SetDataDirectory(std::string path);
  static std::string DataDirectory();
  // Data directory + "/" + key; a key that is an absolute path is used as it stands.
  static std::string PathFor(const std::string& key);

  // Each writes (or queues) the key's whole file, replacing the old one atomically. Throws
  // std::invalid_argument for an empty key; logs any failure to write (a queued save's at
  // the next save, Flush or DeliverLogs).
  static void Save(const std::string& key, int value);
  static void Save(const std::string& key, bool value);
  static void Save(const std::string& key, const std::vector<int>& value);
  static void Save(const std::string& key, const std::vector<bool>& value);
  static void Save(const std::string& key, const char*) = delete;  // not a bool

  // Each returns the stored value, or defaultValue when the file is missing or cannot be
  // read as that type. An array comes back with the length it was stored with.
  static int Load(const std::string& key, int defaultValue);
  static bool Load(const std::string& key, bool defaultValue);
  static std::vector<int> Load(const std::string& key, const std::vector<int>& defaultValue);
  static std::vector<bool> Load(const std::string& key, const std::vector<bool>& defaultValue);

  // Untyped access for tools: the value's type follows from the JSON. SaveJson accepts an
  // int, a bool or an array of only ints or only bools, and returns false (after logging)
  // when the value is of another kind or the file could not be written (with background
  // writes on, true once the value is queued; in a copy that waits for the directory's
  // lock, once it is held).
  static bool SaveJson(const std::string& key, const nlohmann::json& value);
  static bool IsStorable(const nlohmann::json& value);
  enum class ReadStatus { ok, missing, unreadable };
  struct ReadResult {
    ReadStatus status = ReadStatus::missing;
    nlohmann::json value;  // when ok
    std::string reason;    // when not ok: why, in a few words
  };
  // Reads without logging.
  static ReadResult LoadJson(const std::string& key);

  // Takes the data directory's advisory lock for the rest of the process (again for a new
  // directory), and being its owner removes the temporaries a crash left there. busy:
  // another process holds it; saves to this directory are held, and each later call tries
  // the lock again (the one that gets it writes them, merged, and returns held).
  // unavailable: no lock can be had here (a file system without locks); saves go on.
  enum class LockStatus { held, busy, unavailable };
  static LockStatus LockDataDirectory();
  // Whether another copy of the game owns the data directory, so this one holds its saves:
  // what else the game keeps there waits too.
  static bool heldForAnotherCopy();
  // Writes what is queued, then gives the lock up (tests; otherwise the process's exit does).
  // A copy that was waiting for the lock drops what it held.
  static void UnlockDataDirectory();

  // How a file this copy saved while another owned the directory joins what that one left
  // in it, when this copy takes over. choice (every key's, unless set): a setting or a place
  // in the game, this copy's value where the other left the file as this copy first read
  // it, else the other's. most: progress that only grows (stars, records, faces owned), the
  // larger value entry by entry, true over false, so nothing either copy reached is lost.
  // balance: an amount both spend and earn (coins), the other's value plus this copy's own
  // change since it first read the file, never below 0.
  enum class Merge { choice, most, balance };
  static void SetMerge(const std::string& key, Merge rule);

  // What the game calls every few seconds: writes the saves that failed again, and in a
  // copy that waits for the directory's lock, tries the lock. True when this call took the
  // directory over: the files now hold the merged progress, which the caller should load
  // again. Cheap when there is nothing to do.
  static bool Retry();

  // The password the game uses on a device: the first 10 characters of its identifier
  // (all of it when shorter) followed by the build's fixed 4-character text.
  static std::string ComposePassword(std::string_view deviceId);
  // The first `length` characters (UTF-8 code points) of source, or source itself when it
  // is not longer.
  static std::string Truncate(std::string_view source, std::size_t length);

  // Where the store's warnings and errors go (by default the engine's debug log); an empty
  // sink restores the default.
  using LogSink = std::function<void(engine::LogLevel, const std::string&)>;
  static void SetLogSink(LogSink sink);
  static LogSink DefaultLogSink();
  // The application's persistent data directory (defined beside DefaultLogSink).
  static std::string DefaultDataDirectory();
  // Hands a finished save to the application's storage (defined beside DefaultLogSink):
  // a browser page copies it to its IndexedDB.
  static void Stored();
  // Tells the application whether progress is being kept (defined beside DefaultLogSink),
  // from any thread.
  static void Report(engine::Application::Storage state, std::string why);
};

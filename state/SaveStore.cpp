#include "state/SaveStore.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "state/AtomicFile.h"
#include "state/SaveFormat.h"

#ifndef HUEBOUND_SAVE_PASSWORD_SUFFIX
#error "HUEBOUND_SAVE_PASSWORD_SUFFIX (the build's 4-character password text) must be defined"
#endif

namespace fs = std::filesystem;
using engine::LogLevel;
using nlohmann::json;

namespace {

// No save file of the game comes near this (the longest, 85 stars, is under 2 KiB); a
// larger file at a key's path is not ours and is not read into memory.
constexpr std::size_t maxFileBytes = 1 << 20;

// The password takes this many characters of the device identifier.
constexpr std::size_t deviceIdPasswordChars = 10;

// Empty: the application's persistent data directory, as it stands at each call.
std::string& DataDirSetting() {
  static std::string dir;
  return dir;
}
std::string DataDir() {
  const std::string& set = DataDirSetting();
  return set.empty() ? SaveStore::DefaultDataDirectory() : set;
}

// The statics the writer thread touches are never destroyed: the last drain runs from an
// exit handler, after static destructors registered later have run.
SaveStore::LogSink& Sink() {
  static auto* sink = new SaveStore::LogSink(SaveStore::DefaultLogSink());
  return *sink;
}

// True on the writer thread, whose messages wait for the main thread (the sink is not
// thread-safe, and the log belongs to the frame that reads it).
thread_local bool onWriterThread = false;
void Defer(LogLevel level, const std::string& message);

void Log(LogLevel level, const std::string& message) {
  if (onWriterThread) Defer(level, message);
  else Sink()(level, message);
}

void CheckKey(const std::string& key) {
  if (key.empty()) throw std::invalid_argument("identifier must not be empty");
}

std::string Quoted(const std::string& key) { return "\"" + key + "\""; }

bool Storable(const json& v) {
  if (v.is_boolean()) return true;
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(INT_MAX);
    const int64_t i = v.get<int64_t>();
    return i >= INT_MIN && i <= INT_MAX;
  }
  if (!v.is_array()) return false;
  if (v.empty()) return true;
  const bool bools = v.front().is_boolean();
  for (const auto& e : v) {
    if (e.is_array() || !Storable(e) || e.is_boolean() != bools) return false;
  }
  return true;
}

bool IsInt(const json& v) { return v.is_number_integer() && Storable(v); }

// What this process has learnt of each save file it read or wrote, by the path a write to
// it lands in: a file it could not use is kept aside before the first save replaces it.
enum class Known { usable, unusable };
std::map<std::string, Known>& KnownFiles() {
  static auto* known = new std::map<std::string, Known>;
  return *known;
}
// The writer thread and the main thread both learn and consult it.
std::mutex& KnownMutex() {
  static std::mutex m;
  return m;
}
std::optional<Known> KnownAbout(const std::string& target) {
  std::lock_guard lock(KnownMutex());
  const auto it = KnownFiles().find(target);
  if (it == KnownFiles().end()) return std::nullopt;
  return it->second;
}
void SetKnown(const std::string& target, Known known) {
  std::lock_guard lock(KnownMutex());
  KnownFiles()[target] = known;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Learn(const std::string& path, bool usable) {
  const std::string target = state::WriteTarget(path);
  // Only a regular file holds anything worth keeping; a directory or FIFO in the way is
  // reported by the save that meets it.
  SetKnown(target, usable || !IsRegularFile(target) ? Known::usable : Known::unusable);
}

// The data directory's advisory lock, held for the life of the process by the copy of the
// game that owns the directory. `busy`: another process holds it, so this one saves nothing.
struct DirectoryLock {
  std::string dir;
  int fd = -1;
  bool busy = false;
};
DirectoryLock& Lock() {
  static DirectoryLock lock;
  return lock;
}

enum class FileRead { ok, missing, unreadable };

FileRead ReadWholeFile(const std::string& path, std::string& out, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a FIFO must not block us
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileRead::missing;
    reason = std::strerror(errno);
    return FileRead::unreadable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    reason = "not a file";
    return FileRead::unreadable;
  }
  if (std::size_t(st.st_size) > maxFileBytes) {
    ::close(fd);
    reason = "too large for a save file";
    return FileRead::unreadable;
  }
  out.clear();
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      ::close(fd);
      return FileRead::unreadable;
    }
    if (n == 0) break;
    out.append(buffer, std::size_t(n));
    if (out.size() > maxFileBytes) {  // grew while we read it
      ::close(fd);
      reason = "too large for a save file";
      return FileRead::unreadable;
    }
  }
  ::close(fd);
  return FileRead::ok;
}

// The stored JSON when it has the wanted shape; otherwise logs why and gives nothing.
template <class Check>
std::optional<json> LoadValue(const std::string& key, const char* typeName, Check check) {
  CheckKey(key);
  const auto result = SaveStore::LoadJson(key);
  if (result.status == SaveStore::ReadStatus::missing) {
    Log(LogLevel::Warning, "No save file for " + Quoted(key) + "; using the default");
    return std::nullopt;
  }
  if (result.status == SaveStore::ReadStatus::unreadable) {
    Log(LogLevel::Warning, "Save file for " + Quoted(key) + " " + result.reason +
                               "; using the default");
    return std::nullopt;
  }
  if (!check(result.value)) {
    Learn(SaveStore::PathFor(key), false);
    Log(LogLevel::Warning, "Save file for " + Quoted(key) + " does not hold " + typeName +
                               "; using the default");
    return std::nullopt;
  }
  return result.value;
}

bool IsIntArray(const json& v) {
  if (!v.is_array()) return false;
  for (const auto& e : v)
    if (!IsInt(e)) return false;
  return true;
}

bool IsBoolArray(const json& v) {
  if (!v.is_array()) return false;
  for (const auto& e : v)
    if (!e.is_boolean()) return false;
  return true;
}

SaveStore::ReadResult ReadFromDisk(const std::string& path, bool encode,
                                   const std::string& password) {
  SaveStore::ReadResult result;
  std::string bytes;
  switch (ReadWholeFile(path, bytes, result.reason)) {
    case FileRead::missing:
      result.status = SaveStore::ReadStatus::missing;
      result.reason = "has no file";
      Learn(path, true);
      return result;
    case FileRead::unreadable:
      result.status = SaveStore::ReadStatus::unreadable;
      result.reason = "cannot be read: " + result.reason;
      Learn(path, false);
      return result;
    case FileRead::ok:
      break;
  }
  const auto decoded = state::DecodeFile(bytes, encode, password);
  result.status = SaveStore::ReadStatus::unreadable;
  if (!decoded.json) {
    result.reason = decoded.reason;
    Learn(path, false);
    return result;
  }
  result.value = json::parse(*decoded.json, nullptr, /*allow_exceptions=*/false);
  if (result.value.is_discarded()) {
    result.value = nullptr;
    result.reason = "is not JSON";
    Learn(path, false);
    return result;
  }
  result.status = SaveStore::ReadStatus::ok;
  Learn(path, true);
  return result;
}

// One save as it was asked for: the path, the value and the store's settings of that moment,
// so a write that happens later lands exactly where and as the save meant.
struct PendingSave {
  std::string key;  // for messages
  std::string path;
  json value;
  bool encode = false;
  std::string password;
  std::string dir;  // the data directory it was made for
};

// How one write went: what failed and the errno behind it.
struct Written {
  bool ok = true;
  std::string error;
  int number = 0;
};
Written Failed(std::string error, int number) { return {false, std::move(error), number}; }

// Why a save could not be written, in the player's words: the end of the notice's
// "Progress could not be saved: ...".
std::string PlainWhy(int number) {
  switch (number) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return "the disk is full";
    case EROFS: return "the disk is read-only";
    case EACCES:
    case EPERM: return "the save folder is read-only";
    case EISDIR: return "a folder is in the way of a save file";
    case ENOTDIR:
    case EEXIST: return "a file is in the way of the save folder";
    default: return "the disk cannot be written";
  }
}

// Encodes and writes one save: the PBKDF2 derivation and the fsync, the two costs of a save.
Written WriteNow(const PendingSave& save) {
  const auto file = state::EncodeFile(save.value.dump(), save.encode, save.password);
  if (!file) return Failed("no secure random bytes available", EIO);
  const std::string target = state::WriteTarget(save.path);
  std::optional<Known> known = KnownAbout(target);
  if (!known) {
    ReadFromDisk(save.path, save.encode, save.password);  // a first save without a load: find out what it would replace
    known = KnownAbout(target);
  }
  if (known == Known::unusable) {
    std::string why;
    int number = 0;
    const std::string aside = state::MoveAside(target, &why, &number);
    if (aside.empty()) return Failed("the file it would replace cannot be read and " + why, number);
    Log(LogLevel::Warning, "Save file for " + Quoted(save.key) + " could not be read; kept as " + aside);
    SetKnown(target, Known::usable);
  }
  // To the target found before anything moved: once a linked file is moved aside, the link
  // dangles until this write brings its target back.
  int number = 0;
  const std::string error = state::ReplaceFile(target, *file, &number);
  if (!error.empty()) return Failed(error, number);
  SetKnown(target, Known::usable);
  // Handed on from the thread that wrote it: a browser page, the one platform whose storage
  // needs telling, has no writer thread, so there this is always the main one.
  SaveStore::Stored();
  return {};
}

// The saves whose last write failed, newest per file, until a write of that file lands:
// each is written again with the next save and at every Retry, so a win saved to a full
// disk lands once there is room, and nothing else is touched meanwhile (a failed write
// leaves the previous file whole). Each file's failure is logged and reported once for
// each new cause, not at every retry. Both threads settle writes here.
struct FailedSaves {
  std::mutex mutex;
  std::map<std::string, std::pair<PendingSave, int>> byPath;  // the save and its errno
  bool reported = false;  // the application was told saves fail, and not told since that they land
};
FailedSaves& Failures() {
  static auto* failures = new FailedSaves;
  return *failures;
}

// After each write: remembers a failure (unless a newer save of the file already waits, which
// will settle it), forgets the file's earlier failure on a success, and tells the application
// when saving starts to fail, for a new cause, or lands again for every file.
void Settle(const PendingSave& save, const Written& result, bool newerWaiting) {
  FailedSaves& f = Failures();
  bool tellFailing = false, tellKept = false;
  {
    std::lock_guard lock(f.mutex);
    const auto it = f.byPath.find(save.path);
    if (result.ok) {
      if (it != f.byPath.end()) f.byPath.erase(it);
    } else {
      tellFailing = it == f.byPath.end() || it->second.second != result.number;
      if (newerWaiting) {
        if (it != f.byPath.end()) f.byPath.erase(it);
      } else {
        f.byPath[save.path] = {save, result.number};
      }
      f.reported = f.reported || tellFailing;
    }
    if (f.byPath.empty() && f.reported && result.ok) {
      f.reported = false;
      tellKept = true;
    }
  }
  if (tellFailing) {
    Log(LogLevel::Error, "Cannot save " + Quoted(save.key) + ": " + result.error);
    SaveStore::Report(engine::Application::Storage::failing, PlainWhy(result.number));
  }
  if (tellKept) SaveStore::Report(engine::Application::Storage::kept, {});
}

// The saves waiting for the writer thread, oldest first, at most one per file: a newer save
// of a file replaces its waiting one and goes to the back, so whatever has landed after a
// crash, every save made before it has landed too (as itself or as a newer value).
struct WriteQueue {
  std::mutex mutex;
  std::condition_variable work;  // a save waits, or the writer is told to stop
  std::condition_variable idle;  // nothing waits and nothing is being written
  std::deque<PendingSave> waiting;
  std::optional<PendingSave> writing;
  std::vector<std::pair<LogLevel, std::string>> logs;  // the writer's, for the main thread
  std::thread thread;
  bool on = false;       // saves go through the queue
  bool running = false;  // the thread is there
  bool stop = false;
  long long written = 0;

  bool settled() const { return waiting.empty() && !writing; }
};

WriteQueue*& Queue() {
  // Never destroyed: the exit handler drains and joins it, and a forked child replaces it.
  static WriteQueue* queue = new WriteQueue;
  return queue;
}

void Defer(LogLevel level, const std::string& message) {
  WriteQueue& q = *Queue();
  std::lock_guard lock(q.mutex);
  q.logs.emplace_back(level, message);
}

void WriterLoop(WriteQueue* q) {
  onWriterThread = true;
  std::unique_lock lock(q->mutex);
  for (;;) {
    q->work.wait(lock, [q] { return q->stop || !q->waiting.empty(); });
    if (q->waiting.empty()) break;  // told to stop, and nothing left
    q->writing = std::move(q->waiting.front());
    q->waiting.pop_front();
    lock.unlock();
    const Written result = WriteNow(*q->writing);
    lock.lock();
    const std::string& path = q->writing->path;
    const bool newerWaiting =
        std::any_of(q->waiting.begin(), q->waiting.end(), [&](const PendingSave& w) { return w.path == path; });
    const PendingSave written = *q->writing;  // still the newest value a load sees meanwhile
    lock.unlock();
    Settle(written, result, newerWaiting);  // logs through the queue's lock
    lock.lock();
    q->writing.reset();
    ++q->written;
    if (q->settled()) q->idle.notify_all();
  }
}

void WaitSettled(WriteQueue& q, std::unique_lock<std::mutex>& lock) {
  q.idle.wait(lock, [&q] { return q.settled(); });
}

void StopWriter() {
  WriteQueue& q = *Queue();
  std::unique_lock lock(q.mutex);
  if (!q.running) return;
  WaitSettled(q, lock);
  q.stop = true;
  q.work.notify_all();
  lock.unlock();
  q.thread.join();
  lock.lock();
  q.running = q.stop = false;
}

// A fork copies only the forking thread: the child would wait forever on a writer it does
// not have, or find the queue's lock held. So the parent settles the queue first and holds
// its lock across the fork, and the child starts from a fresh, empty queue of its own.
void BeforeFork() {
  WriteQueue& q = *Queue();
  std::unique_lock lock(q.mutex);
  WaitSettled(q, lock);
  lock.release();  // held across the fork; each side's handler unlocks or drops it
}
void AfterForkInParent() { Queue()->mutex.unlock(); }
void AfterForkInChild() {
  WriteQueue* old = Queue();
  auto* fresh = new WriteQueue;
  fresh->on = old->on;
  fresh->logs = std::move(old->logs);
  Queue() = fresh;
  // The old one (its thread absent in the child, its lock held) can be neither used nor
  // destroyed: it is kept where it stays reachable, not leaked (a holder that is itself
  // never destroyed, since the child's exit runs the static destructors).
  static auto* abandoned = new std::vector<WriteQueue*>;
  abandoned->push_back(old);
}

// Starts the writer on first use. False when there is none to be had (a platform without
// threads): the caller writes at once, as the store always could.
bool EnsureWriter(WriteQueue& q) {
  if (q.running) return true;
  static const bool registered = [] {
    // The crypto library registers its own clean-up at first use: first used here, it is
    // torn down after the last drain, not before.
    state::EncodeFile("{}", true, "warm-up");
    pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
    std::atexit(StopWriter);  // everything queued is written before the process ends
    return true;
  }();
  (void)registered;
  try {
    q.thread = std::thread(WriterLoop, &q);
  } catch (const std::system_error&) {
    return false;
  }
  q.running = true;
  return true;
}

bool Enqueue(const PendingSave& save) {
  WriteQueue& q = *Queue();
  std::lock_guard lock(q.mutex);
  if (!q.on || !EnsureWriter(q)) return false;
  std::erase_if(q.waiting, [&](const PendingSave& w) { return w.path == save.path; });
  q.waiting.push_back(save);
  q.work.notify_one();
  return true;
}

// The newest value saved to path that has not landed yet.
std::optional<json> QueuedValue(const std::string& path) {
  WriteQueue& q = *Queue();
  std::lock_guard lock(q.mutex);
  for (const auto& w : q.waiting)
    if (w.path == path) return w.value;
  if (q.writing && q.writing->path == path) return q.writing->value;
  return std::nullopt;
}

void DeliverWriterLogs() {
  WriteQueue& q = *Queue();
  std::vector<std::pair<LogLevel, std::string>> logs;
  {
    std::lock_guard lock(q.mutex);
    logs.swap(q.logs);
  }
  for (const auto& [level, message] : logs) Sink()(level, message);
}

// Hands a save to the writer, or writes it at once where there is none. False when that
// write failed.
bool Submit(const PendingSave& save) {
  if (Enqueue(save)) return true;
  const Written result = WriteNow(save);
  Settle(save, result, false);
  return result.ok;
}

// Writes the failed saves of the data directory again but the one of `except` (a newer save
// of that file is on its way). Those made for another directory are dropped, the game no
// longer keeping its progress there; one whose file has a newer save waiting is left to it.
void RetryFailures(const std::string& except = {}) {
  std::vector<PendingSave> again;
  bool tellKept = false;
  {
    FailedSaves& f = Failures();
    std::lock_guard lock(f.mutex);
    const std::string dir = DataDir();
    std::erase_if(f.byPath, [&](const auto& entry) { return entry.second.first.dir != dir; });
    for (const auto& [path, failure] : f.byPath)
      if (path != except) again.push_back(failure.first);
    if (f.byPath.empty() && f.reported) {
      f.reported = false;
      tellKept = true;
    }
  }
  if (tellKept) SaveStore::Report(engine::Application::Storage::kept, {});
  for (const PendingSave& save : again)
    if (!QueuedValue(save.path)) Submit(save);
}

// What a copy of the game that does not own its data directory keeps while it waits for the
// lock: its newest save of each file, and what each file held when this copy first read it
// (null: nothing usable), the common ground its saves are merged from. Main thread only.
struct HeldSaves {
  std::map<std::string, PendingSave> saves;
  std::map<std::string, json> found;
};
HeldSaves& Held() {
  static auto* held = new HeldSaves;
  return *held;
}

bool Waiting() { return Lock().busy && Lock().dir == DataDir(); }

void NoteFound(const std::string& path, const SaveStore::ReadResult& read) {
  Held().found.try_emplace(path, read.status == SaveStore::ReadStatus::ok ? read.value : json());
}

void Hold(const PendingSave& save) {
  if (!Held().found.count(save.path)) NoteFound(save.path, ReadFromDisk(save.path, save.encode, save.password));
  Held().saves.insert_or_assign(save.path, save);
}

std::map<std::string, SaveStore::Merge>& MergeRules() {
  static auto* rules = new std::map<std::string, SaveStore::Merge>;
  return *rules;
}

SaveStore::Merge RuleFor(const std::string& key) {
  const auto it = MergeRules().find(key);
  return it == MergeRules().end() ? SaveStore::Merge::choice : it->second;
}

// The larger of two values, entry by entry for arrays (the longer's extra entries kept),
// true over false; of values of different kinds, theirs.
json Most(const json& mine, const json& theirs) {
  if (mine.is_array() && theirs.is_array()) {
    json out = json::array();
    for (std::size_t i = 0; i < std::max(mine.size(), theirs.size()); ++i)
      out.push_back(i >= mine.size()     ? theirs[i]
                    : i >= theirs.size() ? mine[i]
                                         : Most(mine[i], theirs[i]));
    return Storable(out) ? out : theirs;
  }
  if (IsInt(mine) && IsInt(theirs)) return std::max(mine.get<int>(), theirs.get<int>());
  if (mine.is_boolean() && theirs.is_boolean()) return mine.get<bool>() || theirs.get<bool>();
  return theirs;
}

// This copy's value of a file (mine) joined with what the copy that owned the directory left
// in it (theirs), from what the file held when this copy first read it (found).
json Merged(SaveStore::Merge rule, const json& found, const json& mine, const json& theirs) {
  if (theirs.is_null()) return mine;  // the other copy left nothing usable
  switch (rule) {
    case SaveStore::Merge::most: return Most(mine, theirs);
    case SaveStore::Merge::balance:
      if (IsInt(mine) && IsInt(theirs) && (found.is_null() || IsInt(found))) {
        const long long change = mine.get<long long>() - (found.is_null() ? 0 : found.get<long long>());
        return std::clamp<long long>(theirs.get<long long>() + change, 0, INT_MAX);
      }
      [[fallthrough]];
    case SaveStore::Merge::choice: break;
  }
  return theirs == found ? mine : theirs;
}

// A browser page's data directory is its own, in memory; the copy that keeps progress is the
// tab holding the page's one-tab lock (web/pre.js), which the page reports as the storage's
// state, and which it has already told the player about. Once it holds the lock, the files
// here are what the other tab stored.
bool KeptByAnotherTab() {
#ifdef __EMSCRIPTEN__
  return engine::Application::storageStatus().state == engine::Application::Storage::elsewhere;
#else
  return false;
#endif
}

// Locks a directory opened as fd: 0, or -1 with errno set.
int Flock(int fd) {
  if (KeptByAnotherTab()) {
    errno = EWOULDBLOCK;
    return -1;
  }
  return ::flock(fd, LOCK_EX | LOCK_NB);
}

// One try at the directory's lock: the descriptor that holds it, or -1 with errno set.
int TryLock(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (Flock(fd) == 0) return fd;
  const int why = errno;
  ::close(fd);
  errno = why;
  return -1;
}

// The lock came free: this copy owns the directory now and writes what it held, each file
// merged with what the other copy left in it. At exit the writes are made at once, the
// writer being gone.
void TakeOver(int fd, bool atExit) {
  DirectoryLock& lock = Lock();
  lock.fd = fd;
  lock.busy = false;
  state::RemoveStaleTemporaries(lock.dir);
  HeldSaves held = std::move(Held());
  Held() = HeldSaves{};
  if (!atExit) Log(LogLevel::Info, "The other copy of the game has ended; this one keeps its progress in " + lock.dir);
  SaveStore::Report(engine::Application::Storage::kept, {});
  for (auto& [path, save] : held.saves) {
    const SaveStore::ReadResult now = ReadFromDisk(path, save.encode, save.password);
    const auto found = held.found.find(path);
    save.value = Merged(RuleFor(save.key), found == held.found.end() ? json() : found->second, save.value,
                        now.status == SaveStore::ReadStatus::ok ? now.value : json());
    if (atExit) Settle(save, WriteNow(save), false);
    else Submit(save);
  }
}

// A copy that quits while it waits takes one last look: the other may have ended meanwhile.
void TakeOverAtExit() {
  if (!Lock().busy) return;
  const int fd = TryLock(Lock().dir);
  if (fd >= 0) TakeOver(fd, true);
}

}  // namespace

void SaveStore::SetDataDirectory(std::string path) {
  DataDirSetting() = std::move(path);
}

std::string SaveStore::DataDirectory() { return DataDir(); }

std::string SaveStore::PathFor(const std::string& key) {
  if (!key.empty() && key.front() == '/') return key;
  return DataDir() + "/" + key;
}

void SaveStore::Save(const std::string& key, int value) { SaveJson(key, json(value)); }
void SaveStore::Save(const std::string& key, bool value) { SaveJson(key, json(value)); }
void SaveStore::Save(const std::string& key, const std::vector<int>& value) {
  SaveJson(key, json(value));
}
void SaveStore::Save(const std::string& key, const std::vector<bool>& value) {
  json array = json::array();
  for (bool b : value) array.push_back(b);
  SaveJson(key, array);
}

int SaveStore::Load(const std::string& key, int defaultValue) {
  const auto v = LoadValue(key, "an int", IsInt);
  return v ? v->get<int>() : defaultValue;
}

bool SaveStore::Load(const std::string& key, bool defaultValue) {
  const auto v = LoadValue(key, "a bool", [](const json& j) { return j.is_boolean(); });
  return v ? v->get<bool>() : defaultValue;
}

std::vector<int> SaveStore::Load(const std::string& key, const std::vector<int>& defaultValue) {
  const auto v = LoadValue(key, "an int array", IsIntArray);
  if (!v) return defaultValue;
  std::vector<int> out;
  out.reserve(v->size());
  for (const auto& e : *v) out.push_back(e.get<int>());
  return out;
}

std::vector<bool> SaveStore::Load(const std::string& key, const std::vector<bool>& defaultValue) {
  const auto v = LoadValue(key, "a bool array", IsBoolArray);
  if (!v) return defaultValue;
  std::vector<bool> out;
  out.reserve(v->size());
  for (const auto& e : *v) out.push_back(e.get<bool>());
  return out;
}

bool SaveStore::IsStorable(const nlohmann::json& value) { return Storable(value); }

bool SaveStore::SaveJson(const std::string& key, const nlohmann::json& value) {
  CheckKey(key);
  if (!Storable(value)) {
    Log(LogLevel::Error, "Cannot save " + Quoted(key) +
                             ": a value is an int, a bool or an array of only ints or only bools");
    return false;
  }
  if (discardSaves) return true;
  DeliverWriterLogs();
  PendingSave save{key, PathFor(key), value, encode, password, DataDir()};
  if (Waiting()) {
    Hold(save);
    return true;
  }
  RetryFailures(save.path);  // the older ones first, as they were made
  return Submit(save);
}

bool SaveStore::heldForAnotherCopy() { return Waiting(); }

void SaveStore::SetMerge(const std::string& key, Merge rule) { MergeRules()[key] = rule; }

bool SaveStore::Retry() {
  DeliverWriterLogs();
  if (Waiting()) return LockDataDirectory() == LockStatus::held;
  RetryFailures();
  return false;
}

SaveStore::LockStatus SaveStore::LockDataDirectory() {
  DirectoryLock& lock = Lock();
  const std::string dir = DataDir();
  if (lock.dir == dir && lock.fd >= 0) return LockStatus::held;
  if (lock.dir == dir && lock.busy) {
    const int fd = TryLock(dir);
    if (fd < 0) return LockStatus::busy;
    TakeOver(fd, false);
    return LockStatus::held;
  }
  UnlockDataDirectory();
  lock.dir = dir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The lock is on the directory itself: no file of its own to leave behind, and the same
  // lock however the directory is reached (a linked data directory included).
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    Log(LogLevel::Warning, "Cannot lock " + dir + " (" + std::strerror(errno) + "); saving without it");
    return LockStatus::unavailable;
  }
  if (Flock(fd) == 0) {
    lock.fd = fd;
    // Only the owner may call a temporary stale: anyone else might be racing a live write.
    state::RemoveStaleTemporaries(dir);
    return LockStatus::held;
  }
  const int why = errno;
  ::close(fd);
  if (why == EWOULDBLOCK) {
    lock.busy = true;
    Log(LogLevel::Warning, "Another copy of the game is using " + dir +
                               "; this one plays on and keeps its progress once that one ends");
    if (!KeptByAnotherTab()) Report(engine::Application::Storage::elsewhere, "the game is open in another window");
    static const bool registered = (std::atexit(TakeOverAtExit), true);
    (void)registered;
    return LockStatus::busy;
  }
  Log(LogLevel::Warning, "Cannot lock " + dir + " (" + std::strerror(why) + "); saving without it");
  return LockStatus::unavailable;
}

void SaveStore::UnlockDataDirectory() {
  Flush();  // what this owner queued is its to write
  DirectoryLock& lock = Lock();
  if (lock.fd >= 0) ::close(lock.fd);
  if (lock.busy) Report(engine::Application::Storage::kept, {});  // nothing waits any more
  lock = DirectoryLock{};
  Held() = HeldSaves{};
}

SaveStore::ReadResult SaveStore::LoadJson(const std::string& key) {
  CheckKey(key);
  const std::string path = PathFor(key);
  std::optional<json> newest = QueuedValue(path);
  if (Waiting()) {
    if (const auto it = Held().saves.find(path); it != Held().saves.end()) newest = it->second.value;
  }
  if (newest) {
    ReadResult result;
    result.status = ReadStatus::ok;
    result.value = std::move(*newest);
    return result;
  }
  ReadResult result = ReadFromDisk(path, encode, password);
  if (Waiting()) NoteFound(path, result);
  return result;
}

std::string SaveStore::Truncate(std::string_view source, std::size_t length) {
  std::size_t chars = 0, i = 0;
  while (i < source.size()) {
    if (chars == length) return std::string(source.substr(0, i));
    ++i;
    while (i < source.size() && (uint8_t(source[i]) & 0xC0) == 0x80) ++i;  // continuation
    ++chars;
  }
  return std::string(source);
}

std::string SaveStore::ComposePassword(std::string_view deviceId) {
  return Truncate(deviceId, deviceIdPasswordChars) + HUEBOUND_SAVE_PASSWORD_SUFFIX;
}

void SaveStore::SetLogSink(LogSink sink) { Sink() = sink ? std::move(sink) : DefaultLogSink(); }

void SaveStore::SetBackgroundWrites(bool on) {
  if (!on) StopWriter();
  {
    WriteQueue& q = *Queue();
    std::lock_guard lock(q.mutex);
    q.on = on;
  }
  DeliverWriterLogs();
}

bool SaveStore::backgroundWrites() {
  WriteQueue& q = *Queue();
  std::lock_guard lock(q.mutex);
  return q.on;
}

void SaveStore::Flush() {
  {
    WriteQueue& q = *Queue();
    std::unique_lock lock(q.mutex);
    WaitSettled(q, lock);
  }
  DeliverWriterLogs();
}

void SaveStore::DeliverLogs() { DeliverWriterLogs(); }

long long SaveStore::filesWritten() {
  WriteQueue& q = *Queue();
  std::lock_guard lock(q.mutex);
  return q.written;
}

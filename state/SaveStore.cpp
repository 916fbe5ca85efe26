#include "state/SaveStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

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

SaveStore::LogSink& Sink() {
  static SaveStore::LogSink sink = SaveStore::DefaultLogSink();
  return sink;
}

void Log(LogLevel level, const std::string& message) { Sink()(level, message); }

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

// Writes data to a temporary file beside path, flushes it to the disk and renames it over
// path, so a crash or a full disk leaves either the old file or the new one, never half.
// Returns an empty string on success, else what failed.
std::string WriteAtomically(const fs::path& path, const std::string& data) {
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
  }
  // One fixed name per key: a save interrupted by a crash leaves a stale temporary that the
  // next save of the key overwrites, rather than one more each time.
  const fs::path temp = dir / ("." + path.filename().string() + ".tmp");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return "cannot create " + temp.string() + ": " + std::strerror(errno);
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = std::strerror(n < 0 ? errno : ENOSPC);
      ::close(fd);
      ::unlink(temp.c_str());
      return "cannot write " + temp.string() + ": " + why;
    }
    done += std::size_t(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return "cannot write " + temp.string() + ": " + why;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return "cannot replace " + path.string() + ": " + why;
  }
  // The directory is not synced: until the file system commits the rename (seconds at
  // most) a power cut can only bring back the previous whole file, and a save is rare
  // enough that this is the better trade against a second flush on every save.
  return {};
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
  const auto file = state::EncodeFile(value.dump(), encode, password);
  if (!file) {
    Log(LogLevel::Error, "Cannot save " + Quoted(key) + ": no secure random bytes available");
    return false;
  }
  const std::string error = WriteAtomically(PathFor(key), *file);
  if (!error.empty()) {
    Log(LogLevel::Error, "Cannot save " + Quoted(key) + ": " + error);
    return false;
  }
  return true;
}

SaveStore::ReadResult SaveStore::LoadJson(const std::string& key) {
  CheckKey(key);
  ReadResult result;
  std::string bytes;
  switch (ReadWholeFile(PathFor(key), bytes, result.reason)) {
    case FileRead::missing:
      result.status = ReadStatus::missing;
      result.reason = "has no file";
      return result;
    case FileRead::unreadable:
      result.status = ReadStatus::unreadable;
      result.reason = "cannot be read: " + result.reason;
      return result;
    case FileRead::ok:
      break;
  }
  const auto decoded = state::DecodeFile(bytes, encode, password);
  result.status = ReadStatus::unreadable;
  if (!decoded.json) {
    result.reason = decoded.reason;
    return result;
  }
  result.value = json::parse(*decoded.json, nullptr, /*allow_exceptions=*/false);
  if (result.value.is_discarded()) {
    result.value = nullptr;
    result.reason = "is not JSON";
    return result;
  }
  result.status = ReadStatus::ok;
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

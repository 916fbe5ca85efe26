#include "engine/app/PreparedCache.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <span>
#include <string_view>
#include <utility>

#include "engine/app/Application.h"
#include "engine/core/Scene.h"

#if !defined(__EMSCRIPTEN__)
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <lz4.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>
#endif

namespace engine {

namespace {

struct CacheState {
  std::mutex mutex;
  std::string directory, build;
};
CacheState& State() {
  static CacheState s;
  return s;
}

std::string FileName(const std::string& name) {
  std::string file;
  for (char c : name) file += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '-';
  return file + ".bin";
}

#if !defined(__EMSCRIPTEN__)

// What a failed write says, once per process: a cache that cannot be written is no error.
void NoteFailure(const std::string& why) {
  static std::atomic<bool> said{false};
  if (!said.exchange(true)) Debug::Log("prepared cache: not kept (" + why + "); each start prepares anew");
}

// Entry files: the header, then the contents, which the checksum covers. Numbers are the
// machine's own order: an entry read on another kind of machine fails its checks and is
// made again. The contents are stored as their makers give them: the pictures come packed
// one by one, and the sounds do not pack by a tenth; packing the whole again would only
// hold a second and a third copy of it while it is written.
constexpr char kMagic[8] = {'H', 'U', 'E', 'P', 'R', 'E', 'P', '1'};
constexpr uint32_t kFormat = 3;  // the layout below; the build id covers what the contents mean
constexpr uint32_t kMaxText = 4096;  // longest build, name or settings text
constexpr size_t kMaxHeaderBytes = sizeof kMagic + 4 * sizeof(uint32_t) + 3 * kMaxText + 2 * sizeof(uint64_t);
constexpr auto kStale = std::chrono::minutes(1);  // a temporary this old is no live write's
// The most one picture's pixels may be for LZ4 (its sizes are ints), well beyond any of ours.
constexpr size_t kMaxPackBytes = size_t(256) << 20;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
  const auto* p = reinterpret_cast<const uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}
void PutText(std::vector<uint8_t>& out, const std::string& text) {
  PutU32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Written straight from the makers' pieces: the entry is never joined in memory.
void WriteEntry(const std::string& directory, const std::string& build, const std::string& name,
                const std::string& settings, const std::vector<PreparedCache::Piece>& pieces) {
  uint64_t size = 0;
  for (const auto& piece : pieces) size += piece.size;
  if (size > PreparedCache::kMaxEntryBytes) return NoteFailure(name + " is too large to keep");
  std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> sum(XXH3_createState(), &XXH3_freeState);
  if (!sum || XXH3_64bits_reset(sum.get()) != XXH_OK) return NoteFailure("no memory to check " + name);
  std::vector<std::span<const uint8_t>> runs(1);
  for (const auto& piece : pieces) {
    XXH3_64bits_update(sum.get(), piece.data, piece.size);
    runs.emplace_back(static_cast<const uint8_t*>(piece.data), piece.size);
  }
  std::vector<uint8_t> header(kMagic, kMagic + sizeof kMagic);
  PutU32(header, kFormat);
  PutText(header, build);
  PutText(header, name);
  PutText(header, settings);
  PutU64(header, size);
  PutU64(header, XXH3_64bits_digest(sum.get()));
  runs.front() = header;
  std::string why;
  if (!Application::WriteAllBytes(directory + "/" + FileName(name), runs, Application::Durability::unflushed, &why))
    NoteFailure(why);
}

// Whether a file in the cache directory is the temporary of an entry's write (an entry's
// file name, then ".tmp-" and the writer's mark), as a write that crashed leaves it.
bool IsEntryTemporary(const std::string& file) {
  static constexpr std::string_view kMark = ".bin.tmp-";
  const size_t mark = file.find(kMark);
  if (mark == std::string::npos || mark == 0) return false;
  auto ok = [](std::string_view part, bool dash) {
    return !part.empty() && std::all_of(part.begin(), part.end(), [dash](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || (!dash && c == '_');
    });
  };
  const std::string_view whole(file);
  return ok(whole.substr(0, mark), false) && ok(whole.substr(mark + kMark.size()), true);
}

// Removes what crashed writes left: only such temporaries, only plain files (nothing else
// planted at such a name is ours), and only ones old enough that no live write, of this
// process or another sharing the cache, still has them open.
void RemoveStaleTemporaries(const std::string& directory) {
  std::error_code ec;
  const auto now = std::chrono::system_clock::now();
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    struct stat st {};
    if (!IsEntryTemporary(file) || ::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (now - std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec) >= kStale) ::unlink(it->path().c_str());
  }
}

// A cursor over the header's bytes; every take is bounded by what is there.
struct Header {
  const uint8_t* at;
  const uint8_t* end;
  bool Take(void* into, size_t n) {
    if (static_cast<size_t>(end - at) < n) return false;
    std::memcpy(into, at, n);
    at += n;
    return true;
  }
  bool Text(std::string& text) {
    uint32_t n = 0;
    if (!Take(&n, sizeof n) || n > kMaxText || static_cast<size_t>(end - at) < n) return false;
    text.assign(reinterpret_cast<const char*>(at), n);
    at += n;
    return true;
  }
};

std::string ElfBuildId() {
  std::string id;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        // The first object is the program itself.
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_NOTE) continue;
          const auto* p = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
          const uint8_t* end = p + ph.p_memsz;
          while (end - p >= static_cast<ptrdiff_t>(sizeof(ElfW(Nhdr)))) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const uint8_t* name = p + sizeof(ElfW(Nhdr));
            const uint8_t* desc = name + ((note->n_namesz + 3) & ~3u);
            const uint8_t* next = desc + ((note->n_descsz + 3) & ~3u);
            if (next > end) break;
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
              static constexpr char kHex[] = "0123456789abcdef";
              auto& text = *static_cast<std::string*>(out);
              for (uint32_t b = 0; b < note->n_descsz; ++b) {
                text += kHex[desc[b] >> 4];
                text += kHex[desc[b] & 15];
              }
              return 1;
            }
            p = next;
          }
        }
        return 1;
      },
      &id);
  return id;
}

#endif

}  // namespace

void PreparedCache::Open(const std::string& directory, const std::string& build) {
  {
    CacheState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.directory = build.empty() ? "" : directory;
    s.build = directory.empty() ? "" : build;
  }
#if !defined(__EMSCRIPTEN__)
  if (!directory.empty() && !build.empty()) RemoveStaleTemporaries(directory);
#endif
}

void PreparedCache::Close() { Open("", ""); }

bool PreparedCache::isOpen() {
  CacheState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return !s.directory.empty();
}

std::string PreparedCache::directory() {
  CacheState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.directory;
}

std::string PreparedCache::PathOf(const std::string& name) { return directory() + "/" + FileName(name); }

#if defined(__EMSCRIPTEN__)

// A page keeps nothing between visits here: its files live in memory until it syncs them.
std::optional<std::vector<uint8_t>> PreparedCache::Read(const std::string&, const std::string&) { return std::nullopt; }
void PreparedCache::Write(const std::string&, const std::string&, std::vector<Piece>) {}
std::string PreparedCache::ThisBuild() { return ""; }
std::vector<uint8_t> PreparedCache::Pack(const void*, size_t) { return {}; }
bool PreparedCache::Unpack(const void*, size_t, void*, size_t) { return false; }

#else

std::optional<std::vector<uint8_t>> PreparedCache::Read(const std::string& name, const std::string& settings) {
  std::string directory, build;
  {
    CacheState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    directory = s.directory;
    build = s.build;
  }
  if (directory.empty()) return std::nullopt;
  const std::string path = directory + "/" + FileName(name);
  // Non-blocking, so a FIFO planted at the path is refused instead of waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // nothing else planted there is ours to remove
    ::close(fd);
    return std::nullopt;
  }
  // Reads exactly `n` bytes at `offset`, or fails.
  auto readAt = [fd](uint8_t* into, size_t n, off_t offset) {
    while (n > 0) {
      const ssize_t got = ::pread(fd, into, n, offset);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      into += got;
      n -= static_cast<size_t>(got);
      offset += got;
    }
    return true;
  };
  // A bad entry is removed now, unless the path names another file by then (a good entry
  // another start has just renamed over it), so the next write that finishes keeps a good one.
  auto refuse = [&]() -> std::optional<std::vector<uint8_t>> {
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) ::unlink(path.c_str());
    ::close(fd);
    return std::nullopt;
  };
  const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  // The header first, alone: what it says of the contents' size must be the file's.
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(fileSize, kMaxHeaderBytes)));
  if (!readAt(head.data(), head.size(), 0)) return refuse();
  Header h{head.data(), head.data() + head.size()};
  char magic[sizeof kMagic];
  uint32_t format = 0;
  std::string itsBuild, itsName, itsSettings;
  uint64_t size = 0, checksum = 0;
  if (!h.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !h.Take(&format, sizeof format) ||
      format != kFormat || !h.Text(itsBuild) || !h.Text(itsName) || !h.Text(itsSettings) || !h.Take(&size, sizeof size) ||
      !h.Take(&checksum, sizeof checksum))
    return refuse();
  if (itsBuild != build || itsName != name || itsSettings != settings) return refuse();  // stale
  const uint64_t headerSize = static_cast<uint64_t>(h.at - head.data());
  if (size > kMaxEntryBytes || fileSize - headerSize != size) return refuse();  // truncated, grown, or no entry
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  uint8_t past = 0;  // a file that grew since it was measured
  if (!readAt(bytes.data(), bytes.size(), static_cast<off_t>(headerSize)) ||
      ::pread(fd, &past, 1, static_cast<off_t>(fileSize)) != 0)
    return refuse();
  if (XXH3_64bits(bytes.data(), bytes.size()) != checksum) return refuse();  // damaged
  ::close(fd);
  return bytes;
}

std::vector<uint8_t> PreparedCache::Pack(const void* data, size_t size) {
  if (size > kMaxPackBytes) return {};
  std::vector<uint8_t> packed(static_cast<size_t>(LZ4_compressBound(static_cast<int>(size))));
  const int packedSize = LZ4_compress_default(static_cast<const char*>(data), reinterpret_cast<char*>(packed.data()),
                                              static_cast<int>(size), static_cast<int>(packed.size()));
  packed.resize(packedSize > 0 ? static_cast<size_t>(packedSize) : 0);
  packed.shrink_to_fit();
  return packed;
}

bool PreparedCache::Unpack(const void* packed, size_t packedSize, void* out, size_t size) {
  if (packedSize > kMaxPackBytes || size > kMaxPackBytes) return false;
  const int unpacked = LZ4_decompress_safe(static_cast<const char*>(packed), static_cast<char*>(out),
                                           static_cast<int>(packedSize), static_cast<int>(size));
  return unpacked >= 0 && static_cast<size_t>(unpacked) == size;
}

void PreparedCache::Write(const std::string& name, const std::string& settings, std::vector<Piece> pieces) {
  std::string directory, build;
  {
    CacheState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    directory = s.directory;
    build = s.build;
  }
  if (directory.empty()) return;
  SceneManager::AddBackgroundTask("cache: " + name, [directory, build, name, settings, pieces = std::move(pieces)] {
    WriteEntry(directory, build, name, settings, pieces);
  });
}

std::string PreparedCache::ThisBuild() {
  static const std::string build = [] {
    if (std::string id = ElfBuildId(); !id.empty()) return "elf:" + id;
    struct stat st {};
    if (::stat("/proc/self/exe", &st) != 0) return std::string();
    return "exe:" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
  }();
  return build;
}

#endif

}  // namespace engine

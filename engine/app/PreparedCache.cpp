#include "engine/app/PreparedCache.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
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

// Entry files: the header, then the contents as stored (LZ4-compressed, or as they are when
// that does not pay: then the two sizes are equal), which the checksum covers. Numbers are
// the machine's own order: an entry read on another kind of machine fails its checks and is
// made again.
constexpr char kMagic[8] = {'H', 'U', 'E', 'P', 'R', 'E', 'P', '1'};
constexpr uint32_t kFormat = 2;  // the layout below; the build id covers what the contents mean
constexpr uint32_t kMaxText = 4096;  // longest build, name or settings text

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

// Reads exactly `size` bytes at the file's position; false on an error or an early end.
bool ReadFully(int fd, void* into, size_t size) {
  auto* p = static_cast<uint8_t*>(into);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteFully(int fd, const void* from, size_t size) {
  const auto* p = static_cast<const uint8_t*>(from);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// No fsync: an entry cut short by a crash fails its checks and is made again, and a start
// should not wait for the disk over a cache.
void WriteEntry(const std::string& directory, const std::string& build, const std::string& name,
                const std::string& settings, const std::vector<PreparedCache::Piece>& pieces) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) return NoteFailure("cannot make " + directory + ": " + ec.message());
  uint64_t size = 0;
  for (const auto& piece : pieces) size += piece.size;
  if (size > PreparedCache::kMaxEntryBytes) return NoteFailure(name + " is too large to keep");
  // Compressed when that saves a tenth: the pictures shrink to a fraction (much of them is
  // clear), the music hardly, and a warm start on a cold disk reads what is stored.
  std::vector<uint8_t> whole;
  whole.reserve(size);
  for (const auto& piece : pieces)
    whole.insert(whole.end(), static_cast<const uint8_t*>(piece.data), static_cast<const uint8_t*>(piece.data) + piece.size);
  const std::vector<uint8_t> packed = PreparedCache::Pack(whole.data(), whole.size());
  const bool compressed = !packed.empty() && packed.size() < size - size / 10;
  const std::vector<uint8_t>& stored = compressed ? packed : whole;

  std::vector<uint8_t> header(kMagic, kMagic + sizeof kMagic);
  PutU32(header, kFormat);
  PutText(header, build);
  PutText(header, name);
  PutText(header, settings);
  PutU64(header, size);
  PutU64(header, stored.size());
  PutU64(header, XXH3_64bits(stored.data(), stored.size()));

  const std::string path = directory + "/" + FileName(name);
  std::string temporary = path + ".tmp-XXXXXX";
  Fd out{::mkostemp(temporary.data(), O_CLOEXEC)};
  if (out.fd < 0) return NoteFailure("cannot write in " + directory + ": " + std::strerror(errno));
  const bool written = WriteFully(out.fd, header.data(), header.size()) && WriteFully(out.fd, stored.data(), stored.size());
  const int closed = ::close(std::exchange(out.fd, -1));
  if (!written || closed != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temporary.c_str());
    return NoteFailure("cannot write " + path + ": " + why);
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
  CacheState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.directory = build.empty() ? "" : directory;
  s.build = directory.empty() ? "" : build;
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
  // Non-blocking, so a FIFO planted there is refused instead of waited on.
  Fd in{::open((directory + "/" + FileName(name)).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  struct stat st {};
  if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  // The header is read whole first: it is short, and bounded by the longest it may be.
  std::vector<uint8_t> head(std::min<uint64_t>(fileSize, sizeof kMagic + 4 * sizeof(uint32_t) + 3 * kMaxText + 24));
  if (!ReadFully(in.fd, head.data(), head.size())) return std::nullopt;
  Header h{head.data(), head.data() + head.size()};
  char magic[sizeof kMagic];
  uint32_t format = 0;
  std::string itsBuild, itsName, itsSettings;
  uint64_t size = 0, storedSize = 0, checksum = 0;
  if (!h.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 || !h.Take(&format, sizeof format) ||
      format != kFormat || !h.Text(itsBuild) || !h.Text(itsName) || !h.Text(itsSettings) || !h.Take(&size, sizeof size) ||
      !h.Take(&storedSize, sizeof storedSize) || !h.Take(&checksum, sizeof checksum))
    return std::nullopt;
  if (itsBuild != build || itsName != name || itsSettings != settings) return std::nullopt;  // stale
  const uint64_t headerSize = static_cast<uint64_t>(h.at - head.data());
  if (size > kMaxEntryBytes || storedSize > size || fileSize != headerSize + storedSize)
    return std::nullopt;  // truncated or grown
  std::vector<uint8_t> stored(storedSize);
  const size_t already = head.size() - headerSize;  // stored bytes read with the header
  std::memcpy(stored.data(), h.at, already);
  if (!ReadFully(in.fd, stored.data() + already, stored.size() - already)) return std::nullopt;
  if (XXH3_64bits(stored.data(), stored.size()) != checksum) return std::nullopt;  // damaged
  if (storedSize == size) return stored;
  std::vector<uint8_t> contents(size);
  if (!Unpack(stored.data(), stored.size(), contents.data(), contents.size())) return std::nullopt;
  return contents;
}

std::vector<uint8_t> PreparedCache::Pack(const void* data, size_t size) {
  if (size > kMaxEntryBytes) return {};
  std::vector<uint8_t> packed(static_cast<size_t>(LZ4_compressBound(static_cast<int>(size))));
  const int packedSize = LZ4_compress_default(static_cast<const char*>(data), reinterpret_cast<char*>(packed.data()),
                                              static_cast<int>(size), static_cast<int>(packed.size()));
  packed.resize(packedSize > 0 ? static_cast<size_t>(packedSize) : 0);
  packed.shrink_to_fit();
  return packed;
}

bool PreparedCache::Unpack(const void* packed, size_t packedSize, void* out, size_t size) {
  if (packedSize > kMaxEntryBytes || size > kMaxEntryBytes) return false;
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

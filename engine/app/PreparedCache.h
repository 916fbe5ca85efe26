#pragma once
// Work that every start of this build repeats alike (pictures painted, sounds synthesised),
// kept between runs in the user's cache directory so a later start reads it instead. An
// entry is never trusted: one that is missing, truncated, damaged (its checksum), of another
// format, build or settings reads as nothing, and its maker makes it again and keeps it anew.
// Entries are written on the load queue's workers, whole (a temporary file renamed over the
// old), and a cache that cannot be written is no error: one line in the log, at most.
// Process-wide; closed until the program opens it (tests and headless runs leave it so).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class PreparedCache {
 public:
  // One run of an entry's bytes and what keeps them alive until they are written.
  struct Piece {
    std::shared_ptr<const void> owner;
    const void* data = nullptr;
    size_t size = 0;
  };
  // The largest entry kept or read. The largest real one, an in-game song, is about 5.3 MB;
  // a file claiming more is no entry of ours and is refused from its header and size alone,
  // before its body costs a start the memory.
  static constexpr size_t kMaxEntryBytes = size_t(16) << 20;

  // Keeps entries in `directory` (made when first written to) for the build named `build`;
  // an empty directory or build keeps none. By default the running program's build.
  static void Open(const std::string& directory, const std::string& build = ThisBuild());
  static void Close();
  static bool isOpen();
  static std::string directory();

  // What this build kept under `name` with the same `settings` (what the preparation
  // depends on, "" for nothing), checked whole; nullopt otherwise. An entry that fails its
  // checks is removed at once, so it is made anew even by a start that ends before its
  // maker's write.
  static std::optional<std::vector<uint8_t>> Read(const std::string& name, const std::string& settings);
  // Keeps `pieces`, in order, as `name`'s bytes for `settings`, off the calling thread when
  // the engine has workers (else now). A cache that is closed keeps nothing.
  static void Write(const std::string& name, const std::string& settings, std::vector<Piece> pieces);
  // LZ4, for makers that pack their pieces one by one as they make them (pictures painted in
  // turn), so the unpacked whole is never held. Unpack refuses bytes that do not unpack to
  // exactly `size` bytes.
  static std::vector<uint8_t> Pack(const void* data, size_t size);
  static bool Unpack(const void* packed, size_t packedSize, void* out, size_t size);
  // The file an entry lives in (for tests that damage one).
  static std::string PathOf(const std::string& name);

  // The running program's identity: its linker's build id, or failing that its size and
  // time; "" when neither can be had (then nothing is kept).
  static std::string ThisBuild();
};

}  // namespace engine

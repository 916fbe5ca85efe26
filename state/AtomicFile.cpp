#include "state/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace state {
namespace {

constexpr std::string_view tempMark = ".tmp";
// Random characters in a temporary's name: 62^8 names, so a guess at the next one fails.
constexpr std::size_t tempRandomChars = 8;
constexpr int tempNameTries = 16;
// ".unreadable.1" ... ".unreadable.999" before giving up on keeping one more copy.
constexpr int maxAsideCopies = 1000;

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string RandomChars(std::size_t n) {
  static constexpr char alphabet[] =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  unsigned char bytes[32];
  if (::getrandom(bytes, n, 0) != ssize_t(n)) {
    std::random_device rd;
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(rd());
  }
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += alphabet[bytes[i] % (sizeof alphabet - 1)];
  return out;
}

std::string Errno() { return std::strerror(errno); }

// Renames from to a name nothing holds yet, failing with EEXIST rather than replacing.
int RenameNoReplace(const char* from, const char* to) {
#ifdef __EMSCRIPTEN__
  // A browser page's file system has neither renameat2 nor hard links, and is the page's
  // alone: nothing can take the name between this look and the rename.
  struct stat taken;
  if (::lstat(to, &taken) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from, to);
#else
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#endif
}

// Creates a new temporary beside target; -1 with errno set when it cannot.
int CreateTemporary(const fs::path& target, std::string& name) {
  for (int i = 0; i < tempNameTries; ++i) {
    name = (target.parent_path() / ("." + target.filename().string() + std::string(tempMark) + "-" +
                                    RandomChars(tempRandomChars)))
               .string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

enum class Attempt { done, failed, tempVanished };

Attempt WriteOnce(const fs::path& target, std::string_view data, const struct stat* previous,
                  std::string& error, int& errorNumber) {
  std::string temp;
  const int fd = CreateTemporary(target, temp);
  if (fd < 0) {
    errorNumber = errno;
    error = "cannot create a temporary file beside " + target.string() + ": " + Errno();
    return Attempt::failed;
  }
  // Held until the rename is done; released by the kernel if this process dies first.
  ::flock(fd, LOCK_EX);
  auto fail = [&](const std::string& what) {
    errorNumber = errno;
    const std::string why = Errno();
    ::close(fd);
    ::unlink(temp.c_str());
    error = what + temp + ": " + why;
    return Attempt::failed;
  };
  // A replaced file keeps its permissions; a new one gets the usual 0666 less the umask.
  if (previous && ::fchmod(fd, previous->st_mode & 07777) != 0) return fail("cannot set the mode of ");
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return fail("cannot write ");
    }
    done += std::size_t(n);
  }
  if (::fsync(fd) != 0) return fail("cannot write ");
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int why = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    // Only a clean-up that took the temporary for a crash's leftover removes it; try again.
    if (why == ENOENT && fs::exists(target.parent_path())) return Attempt::tempVanished;
    errorNumber = why;
    error = "cannot replace " + target.string() + ": " + std::strerror(why);
    return Attempt::failed;
  }
  // The directory is not synced: until the file system commits the rename (seconds at
  // most) a power cut can only bring back the previous whole file, and a save is rare
  // enough that this is the better trade against a second flush on every save.
  ::close(fd);
  return Attempt::done;
}

bool Matches(std::string_view name) {
  // "." BASE ".tmp"
  if (name.size() > 1 + tempMark.size() && name.front() == '.' && name.ends_with(tempMark))
    return true;
  const std::size_t dash = name.rfind(std::string(tempMark) + "-");
  if (dash == std::string_view::npos || dash == 0) return false;
  const std::string_view suffix = name.substr(dash + tempMark.size() + 1);
  if (suffix.empty()) return false;
  bool alnum = true, digits = true;
  for (char c : suffix) {
    alnum = alnum && IsAlnum(c);
    digits = digits && IsDigit(c);
  }
  // "." BASE ".tmp-" and 8 random characters; BASE ".tmp-" PID
  return (name.front() == '.' && dash > 1 && alnum && suffix.size() == tempRandomChars) || digits;
}

}  // namespace

std::string WriteTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return path;  // dangling: replaced like any other non-file
  std::string target = resolved;
  std::free(resolved);
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return path;
  return target;
}

std::string ReplaceFile(const std::string& path, std::string_view data, int* errorNumber) {
  int ignored = 0;
  int& number = errorNumber ? *errorNumber : ignored;
  fs::path target = WriteTarget(path);
  if (!target.has_parent_path()) target = fs::path(".") / target;
  const fs::path dir = target.parent_path();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) {
      number = ec.value();
      return "cannot create " + dir.string() + ": " + ec.message();
    }
  }
  struct stat previous {};
  const bool replacing = ::stat(target.c_str(), &previous) == 0 && S_ISREG(previous.st_mode);
  std::string error;
  Attempt a = WriteOnce(target, data, replacing ? &previous : nullptr, error, number);
  if (a == Attempt::tempVanished) a = WriteOnce(target, data, replacing ? &previous : nullptr, error, number);
  if (a == Attempt::tempVanished) {
    number = ENOENT;
    error = "cannot replace " + target.string() + ": its temporary was removed";
  }
  return a == Attempt::done ? std::string() : error;
}

std::string MoveAside(const std::string& path, std::string* error, int* errorNumber) {
  const std::string base = path + ".unreadable";
  for (int n = 0; n < maxAsideCopies; ++n) {
    const std::string aside = n == 0 ? base : base + "." + std::to_string(n);
    if (RenameNoReplace(path.c_str(), aside.c_str()) == 0)
      return aside;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) break;
    // A file system without a no-replace rename: a hard link fails just as surely on a
    // taken name.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      if (::unlink(path.c_str()) == 0) return aside;
      if (errorNumber) *errorNumber = errno;
      const std::string why = Errno();
      ::unlink(aside.c_str());
      if (error) *error = "cannot move " + path + " aside: " + why;
      return {};
    }
    if (errno != EEXIST) break;
  }
  if (errorNumber) *errorNumber = errno;
  if (error) *error = "cannot move " + path + " aside: " + Errno();
  return {};
}

bool IsTemporaryName(std::string_view fileName) { return Matches(fileName); }

int RemoveStaleTemporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!Matches(name)) continue;
    const std::string full = dir + "/" + name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (!S_ISREG(st.st_mode)) {
      // A link, FIFO or socket at a temporary's name is no writer's: unlinking it touches
      // nothing it points to.
      removed += ::unlink(full.c_str()) == 0;
      continue;
    }
    const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {};
    // A writer holds its temporary locked until the rename; a free one is a dead writer's.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
        held.st_ino == st.st_ino && held.st_dev == st.st_dev)
      removed += ::unlink(full.c_str()) == 0;
    ::close(fd);
  }
  ::closedir(d);
  return removed;
}

}  // namespace state

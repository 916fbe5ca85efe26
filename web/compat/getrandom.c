// The browser's C library has getentropy (the browser's secure random source) but not
// Linux's getrandom, which the save store asks first.
#include <errno.h>
#include <stddef.h>
#include <sys/types.h>
#include <unistd.h>

ssize_t getrandom(void* buffer, size_t length, unsigned flags) {
  (void)flags;
  unsigned char* out = buffer;
  size_t done = 0;
  while (done < length) {  // getentropy gives at most 256 bytes a call
    size_t n = length - done < 256 ? length - done : 256;
    if (getentropy(out + done, n) != 0) return done ? (ssize_t)done : -1;
    done += n;
  }
  return (ssize_t)done;
}

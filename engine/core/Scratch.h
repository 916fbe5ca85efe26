#pragma once
// Storage for the large buffers that preparing sound works in and then lets go (a song's
// mix and its sends): a megabyte or more is mapped from the system for each and unmapped
// whole when freed. Through malloc, every such buffer freed
// raises glibc's threshold for mapping, after which the next ones come from the heap, and
// the heap keeps their pages once they are freed: on a first start, some 10 MB more at the
// peak than the work ever holds at once. Smaller buffers take the heap as usual.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

template <class T>
struct ScratchAllocator {
  using value_type = T;
  static constexpr size_t kMappedBytes = size_t(1) << 20;

  ScratchAllocator() = default;
  template <class U>
  ScratchAllocator(const ScratchAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
#if defined(__linux__)
    if (n * sizeof(T) >= kMappedBytes) {
      void* p = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) throw std::bad_alloc();
      return static_cast<T*>(p);
    }
#endif
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
#if defined(__linux__)
    if (n * sizeof(T) >= kMappedBytes) {
      ::munmap(p, n * sizeof(T));
      return;
    }
#endif
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const ScratchAllocator<U>&) const noexcept {
    return true;
  }
};

template <class T>
using ScratchVector = std::vector<T, ScratchAllocator<T>>;

}  // namespace engine

#include "platform/huge_pages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace corvane::platform {

void AdviseHugePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (start + size) & ~(kHugePage - 1);
  if (end <= first) return;  // no whole piece
  // A system without them says so, and the block stays as it was.
  madvise(static_cast<char*>(data) + (first - start), end - first, MADV_HUGEPAGE);
#endif
}

void UseHugePagesForTheHeap([[maybe_unused]] std::size_t reserve) {
#if defined(__linux__) && defined(__GLIBC__)
  // glibc takes blocks below 32 MiB from the heap at most.
  constexpr std::size_t kLargestHeapBlock = std::size_t{32} << 20;
  if (reserve == 0 || reserve >= kLargestHeapBlock) return;
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kLargestHeapBlock * 2));
  // The heap grows by the reserve, which goes back to its free room at once, marked.
  void* const block = std::malloc(reserve);
  if (block == nullptr) return;
  AdviseHugePages(block, reserve);
  std::free(block);
#endif
}

}  // namespace corvane::platform

// AdviseHugePages marks the whole 2 MiB pieces of a block for huge pages, as the system's own
// list of a process's mappings shows (the "hg" flag), and nothing of a smaller block; the bytes
// written are the same either way. UseHugePagesForTheHeap gives blocks from such pieces.

#include "platform/huge_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace corvane::platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The flags of the mapping that holds `address`, as /proc/self/smaps writes them.
std::string FlagsOfMappingAt(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.starts_with("VmFlags:")) {
      return line + " ";
    }
  }
  return {};
}

TEST(HugePagesTest, TheWholePiecesOfALargeBlockAreMarkedAndItsBytesKept) {
  const std::size_t size = 5 * kHugePage + 12345;
  const auto block = std::make_unique_for_overwrite<char[]>(size);
  char* const data = block.get();
  AdviseHugePages(data, size);
  // The first whole piece.
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t piece = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  const std::string flags = FlagsOfMappingAt(data + (piece - start));
  ASSERT_FALSE(flags.empty());
  EXPECT_NE(flags.find(" hg "), std::string::npos) << flags;

  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7);
  for (std::size_t i = 0; i < size; i += 4093) ASSERT_EQ(data[i], static_cast<char>(i * 7));
}

TEST(HugePagesTest, ASmallBlockIsLeftAlone) {
  const auto block = std::make_unique_for_overwrite<char[]>(kHugePage - 1);
  AdviseHugePages(block.get(), kHugePage - 1);
  const std::string flags = FlagsOfMappingAt(block.get());
  ASSERT_FALSE(flags.empty());
  EXPECT_EQ(flags.find(" hg "), std::string::npos) << flags;
}

// The sanitizers' allocator takes the place of the C library's, and ignores its settings.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif

TEST(HugePagesTest, TheHeapsBlocksComeFromItsMarkedReserve) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizers' allocator keeps its own heap";
  UseHugePagesForTheHeap(std::size_t{16} << 20);
  // A block of megabytes, whose middle lies in a whole piece of the reserve.
  const std::size_t size = 3 * kHugePage;
  const auto block = std::make_unique_for_overwrite<char[]>(size);
  const std::string flags = FlagsOfMappingAt(block.get() + size / 2);
  ASSERT_FALSE(flags.empty());
  EXPECT_NE(flags.find(" hg "), std::string::npos) << flags;
  std::fill_n(block.get(), size, 'x');
  EXPECT_EQ(std::count(block.get(), block.get() + size, 'x'), static_cast<std::ptrdiff_t>(size));
}

}  // namespace
}  // namespace corvane::platform

#include "base/short_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace corvane {
namespace {

// Every size around the words' bounds, copied into a buffer whose other bytes must stay as they
// were, against memcpy of the same bytes.
TEST(ShortCopy, CopiesWhatMemcpyCopiesAndNothingAround) {
  std::string source;
  for (int i = 0; i < 40; ++i) source += static_cast<char>('a' + i % 26);
  for (std::size_t size = 0; size <= 33; ++size) {
    for (const std::size_t offset : {0U, 1U, 3U}) {
      std::string copied(48, '#');
      std::string expected(48, '#');
      std::memcpy(expected.data() + 5, source.data() + offset, size);
      const char* end = CopyShort(source.data() + offset, size, copied.data() + 5);
      EXPECT_EQ(copied, expected) << "size " << size << ", offset " << offset;
      EXPECT_EQ(end, copied.data() + 5 + size) << "size " << size;
    }
  }
}

}  // namespace
}  // namespace corvane

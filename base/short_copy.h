#pragma once

// Copying the short pieces that records and completed copies are put together from (a tab and a
// word, a tag, a call): for such a piece a call of memcpy costs more than the copy itself. This is
// the one place of that trick; its test compares it with memcpy.

#include <cstddef>
#include <cstring>

namespace corvane {

// Copies `size` bytes from `from` to `to`, as std::memcpy does (the two must not overlap), and
// gives the end of the copy. Up to 16 bytes are copied as two words of 8 or 4 bytes, the second
// ending where the piece ends and overlapping the first when the size is no multiple of the
// word's; up to 3 as their first, middle and last bytes. Longer pieces go to memcpy.
inline char* CopyShort(const char* from, std::size_t size, char* to) {
  if (size > 16) {
    std::memcpy(to, from, size);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
  return to + size;
}

}  // namespace corvane

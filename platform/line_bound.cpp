/*
 * Measures lines across pieces by carrying only a byte count and a line number from call to call,
 * so a line split between two pieces is still measured whole.
 */
#include "platform/line_bound.h"

#include <cstring>

namespace corvane::platform {

std::string LineTooLongText(std::size_t lineNumber) {
  return "Line " + std::to_string(lineNumber) + " is longer than 1 MiB";
}

bool LineBound::Take(std::string_view piece) {
  // An empty view may hold a null pointer, which memchr must not get.
  if (piece.empty()) return true;
  const char* p = piece.data();
  const char* const end = p + piece.size();
  for (;;) {
    const char* newline =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* stop = newline != nullptr ? newline : end;
    if (length_ + static_cast<std::size_t>(stop - p) > kMaxLineLength) return false;
    if (newline == nullptr) {
      length_ += static_cast<std::size_t>(stop - p);
      return true;
    }
    length_ = 0;
    ++lineNumber_;
    p = newline + 1;
  }
}

}  // namespace corvane::platform

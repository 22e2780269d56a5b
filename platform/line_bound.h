#pragma once

// The bound on the lines of the files the tool reads, which every reader of them keeps.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::platform {

// The longest line the tool reads from any of its files, 1 MiB: a longer one is not a line of a
// text file of this kind, and holding it would take memory without bound. A text that an XML
// reader gathers (a key, a value) is bound the same way, also when it spans lines.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

// "Line <n> is longer than 1 MiB".
std::string LineTooLongText(std::size_t lineNumber);

// Follows the lines of a file that is handed over in pieces, for a reader that does not cut it
// into lines itself (the XML readers). A line ends at LF.
class LineBound {
 public:
  // Takes the next piece of the file; false when the line it reaches into has grown longer than
  // kMaxLineLength (LineNumber then names that line).
  bool Take(std::string_view piece);
  // The number of the line, from 1, that the last piece ended in.
  std::size_t LineNumber() const { return lineNumber_; }

 private:
  std::size_t length_ = 0;  // of the line so far
  std::size_t lineNumber_ = 1;
};

}  // namespace corvane::platform

#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/line_bound.h"

namespace corvane {

using platform::kMaxLineLength;

// Throws Error "Line <n> of "<path>" is longer than 1 MiB".
[[noreturn]] void ThrowLineTooLong(const std::string& path, std::size_t lineNumber);

// Reads one of the tool's text files (the country file, the correction files, the banner) line
// by line: a line ends at LF or CR LF and the line end is not part of it; a CR not followed by
// LF is dropped; a byte 26 (Ctrl-Z) ends the file. NUL bytes are dropped too: a NUL would end
// the list file's text when it is loaded back, and so cut off every entry sorted after it.
class TextFileReader {
 public:
  // Opens the file; throws Error "File not found", "File access denied" or "I/O error <n>", and
  // for a file that is not a regular one the error of platform::InputFile.
  explicit TextFileReader(const std::string& path);

  // Reads the next line; false, with `line` untouched, when the file has no more lines.
  // The line stays valid until the next call. A line longer than kMaxLineLength throws.
  bool Next(std::string_view& line);

  // True when no line is left.
  bool AtEnd();

 private:
  // Reads the next block of the file into the buffer; false at the file's end.
  bool Fill();
  // Where the first byte that ends a piece of a line lies from position_ on, counted from
  // position_: LF ends the line, Ctrl-Z the file, and a CR or NUL is dropped. npos when the
  // rest of the buffer holds none.
  std::size_t FindLineControl();

  std::string path_;
  platform::InputFile file_;
  std::array<char, std::size_t{64} * 1024> buffer_;
  std::size_t position_ = 0;  // the next byte to read in the buffer
  std::size_t size_ = 0;      // the bytes the buffer holds
  // Where the next CR, NUL and Ctrl-Z lie in the buffer (size_ when it holds no more; npos
  // before the first search).
  std::array<std::size_t, 3> rare_{};
  bool ended_ = false;
  std::size_t lineNumber_ = 0;
  std::string line_;
};

}  // namespace corvane

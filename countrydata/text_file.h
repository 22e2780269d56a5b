#pragma once

#include <array>
#include <cstring>
#include <optional>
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
  bool Next(std::string_view& line) {
    // The usual line, inline: it ends with LF in the buffer, before the next CR, NUL or Ctrl-Z.
    if (!ended_ && position_ < size_) {
      const std::size_t control =
          nextControl_ != kUnknown && nextControl_ >= position_ ? nextControl_ : NextControl();
      const char* begin = buffer_.data() + position_;
      const void* newline = std::memchr(begin, '\n', control - position_);
      if (newline != nullptr) {
        const char* stop = static_cast<const char*>(newline);
        ++lineNumber_;
        position_ = static_cast<std::size_t>(stop - buffer_.data()) + 1;
        line = std::string_view(begin, static_cast<std::size_t>(stop - begin));
        return true;
      }
    }
    const std::optional<std::string_view> piecewise = NextPiecewise();
    if (!piecewise) return false;
    line = *piecewise;
    return true;
  }

  // True when no line is left.
  bool AtEnd();

 private:
  bool Fill();
  // Next for a line that the buffer's end or a CR, NUL or Ctrl-Z interrupts. The line does not
  // go out through a reference, so that Next's caller can keep it in registers.
  std::optional<std::string_view> NextPiecewise();
  // Where the next CR, NUL or Ctrl-Z lies in the buffer from position_ on; size_ when none does.
  std::size_t NextControl();

  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

  std::string path_;
  platform::InputFile file_;
  std::array<char, std::size_t{64} * 1024> buffer_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  bool ended_ = false;
  std::array<std::size_t, 3> controls_{};  // the last place found of each, or kUnknown
  std::size_t nextControl_ = kUnknown;     // the first of them
  std::size_t lineNumber_ = 0;
  std::string line_;
};

}  // namespace corvane

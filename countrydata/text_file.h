#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace corvane {

// Reads one of the tool's text files (the country file, the correction files, the banner) line
// by line: a line ends at LF or CR LF and the line end is not part of it; a CR not followed by
// LF is dropped; a byte 26 (Ctrl-Z) ends the file. NUL bytes are dropped too: a NUL would end
// the list file's text when it is loaded back, and so cut off every entry sorted after it.
class TextFileReader {
 public:
  // Opens the file; throws Error "File not found", "File access denied" or "I/O error <n>".
  explicit TextFileReader(const std::string& path);

  // Reads the next line; false, with `line` untouched, when the file has no more lines.
  // The line stays valid until the next call.
  bool Next(std::string_view& line);

  // True when no line is left.
  bool AtEnd();

 private:
  bool Fill();

  platform::InputFile file_;
  std::array<char, std::size_t{64} * 1024> buffer_;
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  bool ended_ = false;
  std::string line_;
};

}  // namespace corvane

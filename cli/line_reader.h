#pragma once

// The lines of standard input, read in large pieces as they come.

#include <cstddef>
#include <string>
#include <vector>

namespace corvane::cli {

// Lines of standard input, read in large pieces as they come. A line longer than the bound is
// not kept: its first bytes are (kShownOfLongLine of them), followed by "...", and it is marked
// too long.
class LineReader {
 public:
  explicit LineReader(std::size_t maxLength) : maxLength_(maxLength) {}

  // The next line without its "\n" (and "\r" before it); false at the end of the input. Reads
  // standard input, waiting for it, only when what was read holds no whole line.
  bool Next(std::string& line, bool& tooLong);
  // Whether what was read holds a whole line, so that Next gives it without reading.
  bool HasLine() const;

 private:
  void Keep(std::string& line, bool& tooLong, const char* bytes, std::size_t length) const;
  static void Cut(std::string& line, bool& tooLong);

  std::size_t maxLength_;
  std::vector<char> buffer_ = std::vector<char>(1 << 16);
  std::size_t at_ = 0;
  std::size_t size_ = 0;
};

}  // namespace corvane::cli

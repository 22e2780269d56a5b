/*
 * Cuts buffered blocks of standard input into lines. Next joins the pieces of a line that spans
 * several blocks, and Keep and Cut bound what is stored of it.
 */
#include "cli/line_reader.h"

#include <algorithm>
#include <cstring>

#include "cli/context.h"
#include "platform/console.h"

namespace corvane::cli {

bool LineReader::Next(std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  bool any = false;
  for (;;) {
    if (at_ < size_) {
      any = true;
      const char* const from = buffer_.data() + at_;
      const void* found = std::memchr(from, '\n', size_ - at_);
      const std::size_t length =
          found ? static_cast<std::size_t>(static_cast<const char*>(found) - from) : size_ - at_;
      Keep(line, tooLong, from, length);
      at_ += found ? length + 1 : length;
      if (found) break;
    }
    const std::size_t got = platform::ReadStandardInput(buffer_.data(), buffer_.size());
    if (got == 0) {
      // A last line without "\n" still counts; only an end with no bytes before it gives false.
      if (!any) return false;
      break;
    }
    at_ = 0;
    size_ = got;
  }
  // The "\r" goes before the length test, so with a bound of 80, 80 characters and "\r" still fit.
  if (!tooLong && !line.empty() && line.back() == '\r') line.pop_back();
  if (!tooLong && line.size() > maxLength_) Cut(line, tooLong);
  return true;
}

bool LineReader::HasLine() const {
  return at_ < size_ && std::memchr(buffer_.data() + at_, '\n', size_ - at_) != nullptr;
}

void LineReader::Keep(std::string& line, bool& tooLong, const char* bytes,
                      std::size_t length) const {
  // The rest of a cut line is dropped while Next moves on to its "\n".
  if (tooLong) return;
  // The inner min keeps the unsigned subtraction from wrapping.
  if (length <= maxLength_ + 1 - std::min(line.size(), maxLength_ + 1)) {  // + 1: a "\r"
    line.append(bytes, length);
    return;
  }
  line.append(bytes, std::min(length, kShownOfLongLine));
  Cut(line, tooLong);
}

void LineReader::Cut(std::string& line, bool& tooLong) {
  tooLong = true;
  line.resize(std::min(line.size(), kShownOfLongLine));
  line += "...";
}

}  // namespace corvane::cli

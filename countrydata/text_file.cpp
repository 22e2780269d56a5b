#include "countrydata/text_file.h"

#include <array>

#include "platform/error.h"

namespace corvane {

namespace {

constexpr char kCtrlZ = 26;

// The bytes that end a line, end the file, or are dropped.
constexpr std::array<bool, 256> kLineControls = [] {
  std::array<bool, 256> table{};
  for (const char c : {'\n', '\r', kCtrlZ, '\0'}) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

bool IsLineControl(char c) { return kLineControls[static_cast<unsigned char>(c)]; }

}  // namespace

void ThrowLineTooLong(const std::string& path, std::size_t lineNumber) {
  throw Error("Line " + std::to_string(lineNumber) + " of \"" + path + "\" is longer than 1 MiB");
}

TextFileReader::TextFileReader(const std::string& path)
    : path_(path), file_(path, platform::ReadErrors::TextFile) {}

bool TextFileReader::Fill() {
  position_ = 0;
  size_ = file_.Read(buffer_.data(), buffer_.size());
  return size_ > 0;
}

bool TextFileReader::AtEnd() {
  if (!ended_ && position_ == size_ && !Fill()) ended_ = true;
  if (!ended_ && buffer_[position_] == kCtrlZ) ended_ = true;
  return ended_;
}

bool TextFileReader::Next(std::string_view& line) {
  if (AtEnd()) return false;
  line_.clear();
  ++lineNumber_;
  for (;;) {
    if (position_ == size_ && !Fill()) {
      ended_ = true;
      break;
    }
    const char* begin = buffer_.data() + position_;
    const char* end = buffer_.data() + size_;
    const char* stop = begin;
    while (stop != end && !IsLineControl(*stop)) ++stop;
    position_ = static_cast<std::size_t>(stop - buffer_.data());
    // A line that fits in the buffer is short enough; only one that spans buffers can grow.
    if (line_.size() + static_cast<std::size_t>(stop - begin) > kMaxLineLength) {
      ThrowLineTooLong(path_, lineNumber_);
    }
    if (stop == end) {
      line_.append(begin, stop);
      continue;
    }
    ++position_;
    if (*stop == '\n' && line_.empty()) {  // the usual case: the whole line lies in the buffer
      line = std::string_view(begin, static_cast<std::size_t>(stop - begin));
      return true;
    }
    line_.append(begin, stop);
    if (*stop == '\n') break;
    if (*stop == kCtrlZ) {
      ended_ = true;
      break;
    }
    // A CR (alone, or before the LF that ends the line) or a NUL is not part of the line.
  }
  line = line_;
  return true;
}

}  // namespace corvane

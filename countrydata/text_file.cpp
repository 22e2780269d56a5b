#include "countrydata/text_file.h"

#include <array>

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

TextFileReader::TextFileReader(const std::string& path)
    : file_(path, platform::ReadErrors::TextFile) {}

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

#include "countrydata/text_file.h"

#include <array>
#include <cstring>

#include "base/error.h"

namespace corvane {

namespace {

constexpr char kCtrlZ = 26;

// The bytes besides LF that end a line, end the file, or are dropped.
constexpr std::array<char, 3> kOtherControls = {'\r', kCtrlZ, '\0'};

}  // namespace

void ThrowLineTooLong(const std::string& path, std::size_t lineNumber) {
  throw Error("Line " + std::to_string(lineNumber) + " of \"" + path + "\" is longer than 1 MiB");
}

TextFileReader::TextFileReader(const std::string& path)
    : path_(path), file_(path, platform::ReadErrors::TextFile) {}

bool TextFileReader::Fill() {
  position_ = 0;
  size_ = file_.Read(buffer_.data(), buffer_.size());
  controls_.fill(kUnknown);
  nextControl_ = kUnknown;
  return size_ > 0;
}

std::size_t TextFileReader::NextControl() {
  if (nextControl_ != kUnknown && nextControl_ >= position_) return nextControl_;
  // Each control byte is searched for again only once the reader has passed its last place, so
  // that a buffer without CR, NUL or Ctrl-Z is searched for each of them once.
  nextControl_ = size_;
  for (std::size_t k = 0; k < kOtherControls.size(); ++k) {
    if (controls_[k] == kUnknown || controls_[k] < position_) {
      const void* found =
          std::memchr(buffer_.data() + position_, kOtherControls[k], size_ - position_);
      controls_[k] =
          found ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data())
                : size_;
    }
    nextControl_ = std::min(nextControl_, controls_[k]);
  }
  return nextControl_;
}

bool TextFileReader::AtEnd() {
  if (!ended_ && position_ == size_ && !Fill()) ended_ = true;
  if (!ended_ && buffer_[position_] == kCtrlZ) ended_ = true;
  return ended_;
}

std::optional<std::string_view> TextFileReader::NextPiecewise() {
  if (AtEnd()) return std::nullopt;
  line_.clear();
  ++lineNumber_;
  for (;;) {
    if (position_ == size_ && !Fill()) {
      ended_ = true;
      break;
    }
    const char* begin = buffer_.data() + position_;
    const char* end = buffer_.data() + size_;
    const char* control = buffer_.data() + NextControl();
    const void* newline = std::memchr(begin, '\n', static_cast<std::size_t>(control - begin));
    const char* stop = newline ? static_cast<const char*>(newline) : control;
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
    if (line_.empty()) {  // the usual cases: the whole line and its LF or CR LF lie in the buffer
      if (*stop == '\n') {
        return std::string_view(begin, static_cast<std::size_t>(stop - begin));
      }
      if (*stop == '\r' && stop + 1 != end && stop[1] == '\n') {
        ++position_;
        return std::string_view(begin, static_cast<std::size_t>(stop - begin));
      }
    }
    line_.append(begin, stop);
    if (*stop == '\n') break;
    if (*stop == kCtrlZ) {
      ended_ = true;
      break;
    }
    // A CR (alone, or before the LF that ends the line) or a NUL is not part of the line.
  }
  return std::string_view(line_);
}

}  // namespace corvane

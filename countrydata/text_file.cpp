#include "countrydata/text_file.h"

#include "base/error.h"

namespace corvane {

namespace {

constexpr char kCtrlZ = 26;

// Where the first byte that ends a piece of a line lies in the text: LF ends the line, Ctrl-Z
// the file, and a CR or NUL is dropped. npos when the text holds none.
std::size_t FindLineControl(std::string_view text) {
  // The LF first, then each of the rarer bytes in the line before it.
  std::size_t first = text.find('\n');
  for (const char rare : {'\r', '\0', kCtrlZ}) {
    const std::size_t found = text.substr(0, first).find(rare);
    if (found != std::string_view::npos) first = found;
  }
  return first;
}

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
    const std::string_view rest(buffer_.data() + position_, size_ - position_);
    const std::size_t control = FindLineControl(rest);
    const std::string_view piece = rest.substr(0, control);
    if (line_.size() + piece.size() > kMaxLineLength) ThrowLineTooLong(path_, lineNumber_);
    position_ += piece.size();
    if (control != std::string_view::npos && rest[control] == '\n' && line_.empty()) {
      // The line is this piece alone: it is taken where it lies in the buffer, without a copy.
      ++position_;
      line = piece;
      return true;
    }
    line_.append(piece);
    if (control == std::string_view::npos) continue;  // the line goes on in the next block
    ++position_;
    if (rest[control] == '\n') break;
    if (rest[control] == kCtrlZ) {
      ended_ = true;
      break;
    }
    // A CR (alone, or before the LF that ends the line) or a NUL is not part of the line.
  }
  line = line_;
  return true;
}

}  // namespace corvane

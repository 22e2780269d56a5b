#include "countrydata/text_file.h"

#include <algorithm>

#include "base/error.h"

namespace corvane {

namespace {

constexpr char kCtrlZ = 26;

// The bytes besides LF that end a piece of a line: a CR or NUL is dropped, Ctrl-Z ends the file.
constexpr std::array<char, 3> kRareControls = {'\r', '\0', kCtrlZ};

}  // namespace

void ThrowLineTooLong(const std::string& path, std::size_t lineNumber) {
  throw Error("Line " + std::to_string(lineNumber) + " of \"" + path + "\" is longer than 1 MiB");
}

TextFileReader::TextFileReader(const std::string& path)
    : path_(path), file_(path, platform::ReadErrors::TextFile) {}

bool TextFileReader::Fill() {
  position_ = 0;
  size_ = file_.Read(buffer_.data(), buffer_.size());
  rare_.fill(std::string_view::npos);  // not searched yet
  return size_ > 0;
}

std::size_t TextFileReader::FindLineControl() {
  // Each rare byte is searched for again only once the reader has passed its last place, so a
  // block without CR, NUL or Ctrl-Z is searched once for each, and each line only for its LF.
  const std::string_view rest(buffer_.data() + position_, size_ - position_);
  std::size_t first = size_;
  for (std::size_t k = 0; k < kRareControls.size(); ++k) {
    if (rare_[k] == std::string_view::npos || rare_[k] < position_) {
      const std::size_t found = rest.find(kRareControls[k]);
      rare_[k] = found == std::string_view::npos ? size_ : position_ + found;
    }
    first = std::min(first, rare_[k]);
  }
  const std::size_t newline = rest.substr(0, first - position_).find('\n');
  if (newline != std::string_view::npos) return newline;
  return first == size_ ? std::string_view::npos : first - position_;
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
    const std::size_t control = FindLineControl();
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

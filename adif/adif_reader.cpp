#include "adif/adif_reader.h"

#include <cstring>

namespace corvane::adif {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A name from the log as it can be shown: at most 40 bytes, control and non-ASCII bytes as \xNN.
std::string Shown(std::string_view name) {
  constexpr std::size_t kShown = 40;
  std::string text;
  for (std::size_t i = 0; i < name.size() && i < kShown; ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x20 || byte >= 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    } else {
      text += static_cast<char>(byte);
    }
  }
  if (name.size() > kShown) text += "...";
  return text;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

const Field* Qso::Find(std::string_view name) const {
  for (const Field& field : Fields) {
    if (SameName(field.Name, name)) return &field;
  }
  return nullptr;
}

ReadError::ReadError(std::size_t offset, std::size_t qsoNumber, const std::string& problem)
    : Error("QSO " + std::to_string(qsoNumber) + ", byte offset " + std::to_string(offset) + ": " +
            problem),
      Offset(offset),
      QsoNumber(qsoNumber) {}

void Reader::Fail(std::size_t offset, const std::string& problem) {
  done_ = true;
  throw ReadError(offset, read_ + 1, problem);
}

bool Reader::Next(Qso& qso) {
  qso.Fields.clear();
  qso.Number = read_ + 1;
  const std::size_t size = bytes_.size();
  while (!done_) {
    const void* found = pos_ < size ? std::memchr(bytes_.data() + pos_, '<', size - pos_) : nullptr;
    if (found == nullptr) {
      pos_ = size;
      done_ = true;
      if (!qso.Fields.empty()) Fail(size, "the file ends without an <EOR>");
      return false;
    }
    const std::size_t open =
        static_cast<std::size_t>(static_cast<const char*>(found) - bytes_.data());
    // The tag ends at the next ">"; a "<" before it means that this tag never closed.
    std::size_t close = open + 1;
    while (close < size && bytes_[close] != '>' && bytes_[close] != '<') ++close;
    if (close == size || bytes_[close] == '<') Fail(open, "the tag never closes");

    const std::string_view tag = bytes_.substr(open + 1, close - open - 1);
    const std::size_t colon = tag.find(':');
    const std::string_view name = tag.substr(0, colon);
    if (SameName(name, "EOR")) {
      qso.EndTag = open;
      qso.End = pos_ = close + 1;
      ++read_;
      return true;
    }
    if (SameName(name, "EOH")) {
      if (read_ > 0) Fail(open, "an <EOH> after the first QSO");
      if (header_.Present) Fail(open, "a second <EOH>");
      header_.Present = true;
      header_.Fields.swap(qso.Fields);
      qso.Fields.clear();
      header_.End = pos_ = close + 1;
      continue;
    }
    if (name.empty()) Fail(open, "the field has no name");
    if (colon == std::string_view::npos) Fail(open, "the field " + Shown(name) + " has no length");

    const std::string_view rest = tag.substr(colon + 1);
    const std::size_t typeColon = rest.find(':');
    const std::string_view lengthText = rest.substr(0, typeColon);
    std::size_t length = 0;
    bool number = !lengthText.empty();
    bool tooLong = false;
    for (const char c : lengthText) {
      if (c < '0' || c > '9') {
        number = false;
        break;
      }
      if (!tooLong) {
        length = length * 10 + static_cast<std::size_t>(c - '0');
        tooLong = length > kMaxFieldLength;
      }
    }
    if (!number) {
      Fail(open, "the length \"" + Shown(lengthText) + "\" of the field " + Shown(name) +
                     " is not a number");
    }
    if (tooLong) {
      Fail(open, "the length " + Shown(lengthText) + " of the field " + Shown(name) +
                     " is over the limit of " + std::to_string(kMaxFieldLength) + " bytes");
    }
    const std::size_t valueBegin = close + 1;
    if (length > size - valueBegin) {
      Fail(open, "the field " + Shown(name) + " (length " + std::to_string(length) +
                     ") runs past the end of the file");
    }
    if (qso.Fields.size() == kMaxFieldsPerQso) {
      Fail(open, "more than " + std::to_string(kMaxFieldsPerQso) + " fields in one QSO");
    }
    Field& field = qso.Fields.emplace_back();
    field.Name = name;
    field.Type =
        typeColon == std::string_view::npos ? std::string_view() : rest.substr(typeColon + 1);
    field.Value = bytes_.substr(valueBegin, length);
    field.Begin = open;
    field.End = pos_ = valueBegin + length;
  }
  return false;
}

Log ReadLog(std::string_view bytes) {
  Log log;
  Reader reader(bytes);
  try {
    Qso qso;
    while (reader.Next(qso)) log.Qsos.push_back(qso);
  } catch (const ReadError& error) {
    log.Error = error;
  }
  log.Head = reader.GetHeader();
  return log;
}

}  // namespace corvane::adif

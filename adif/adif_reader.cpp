#include "adif/adif_reader.h"

#include <array>
#include <cstring>

namespace corvane::adif {

namespace {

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

// The bytes that a tag's scan stops at: ">", "<" and ":".
constexpr std::array<bool, 256> kInTag = [] {
  std::array<bool, 256> stops{};
  for (const char c : {'>', '<', ':'}) stops.at(static_cast<unsigned char>(c)) = true;
  return stops;
}();

// The first "<" of `size` bytes, or null: the next tag mostly follows a blank or a line end,
// found before memchr would be called.
const char* NextOpen(const char* from, std::size_t size) {
  constexpr std::size_t kNear = 4;
  const std::size_t near = size < kNear ? size : kNear;
  for (std::size_t i = 0; i < near; ++i) {
    if (from[i] == '<') return from + i;
  }
  return size > near ? static_cast<const char*>(std::memchr(from + near, '<', size - near))
                     : nullptr;
}

// The marks that some loggers and services write after a log's last record.
bool IsEndMark(std::string_view name) {
  return EqualIgnoringCase(name, "EOF") || EqualIgnoringCase(name, "APP_LoTW_EOF");
}

}  // namespace

const Field* Qso::Find(std::string_view name) const {
  for (const Field& field : Fields) {
    if (SameName(field.Name, name)) return &field;
  }
  return nullptr;
}

ReadError::ReadError(std::size_t offset, std::size_t qsoNumber, const std::string& problem)
    : Error((qsoNumber == 0 ? std::string("header") : "QSO " + std::to_string(qsoNumber)) +
            ", byte offset " + std::to_string(offset) + ": " + problem),
      Offset(offset),
      QsoNumber(qsoNumber) {}

Reader::Reader(std::string_view bytes, Passed passed)
    : passed_(std::move(passed)), view_(bytes), ended_(true) {}

Reader::Reader(Source source, Passed passed)
    : source_(std::move(source)), passed_(std::move(passed)) {}

void Reader::Fail(std::size_t offset, const std::string& problem) {
  done_ = true;
  if (fields_ != nullptr) fields_->clear();  // a QSO that does not read gives no fields
  throw ReadError(offset, InHeader() ? 0 : read_ + 1, problem);
}

void Reader::TextInHeader(std::size_t offset, std::size_t resume, const std::string& problem) {
  if (!InHeader()) Fail(offset, problem);
  if (!headerText_) headerText_.emplace(offset, 1, problem);
  pos_ = resume;
}

void Reader::CheckSize(std::size_t end) {
  if (source_ && end - keep_ > kMaxQsoBytes) {
    Fail(keep_, std::string(InHeader() ? "the header" : "the QSO") +
                    " is longer than the limit of " + std::to_string(kMaxQsoBytes) + " bytes");
  }
}

bool Reader::More() {
  if (ended_) return false;
  CheckSize(Held() + 1);
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  // The bytes still needed move to the front; the buffer grows (and is filled) only when the
  // room after them is short of a piece.
  const std::size_t held = view_.size() - (keep_ - base_);
  if (held > 0) std::memmove(buffer_.data(), buffer_.data() + (keep_ - base_), held);
  const char* const before = view_.data();
  const std::size_t beforeBase = base_;
  base_ = keep_;
  if (buffer_.size() < held + kPiece) buffer_.resize(held + kPiece);
  if (fields_ != nullptr) MoveViews(*fields_, before, beforeBase, buffer_.data(), base_);
  const std::size_t got = source_(buffer_.data() + held, kPiece);
  view_ = std::string_view(buffer_.data(), held + got);
  ended_ = got == 0;
  return !ended_;
}

void Reader::Pass(std::size_t offset) {
  if (offset <= keep_) return;
  if (passed_) passed_(Bytes(keep_, offset - keep_));
  keep_ = offset;
}

void Reader::MoveViews(std::vector<Field>& fields, const char* from, std::size_t fromBase,
                       const char* to, std::size_t toBase) {
  const auto moved = [&](std::string_view& view) {
    // The view's offset in the log, where the bytes at `to` hold it.
    const std::size_t offset = fromBase + static_cast<std::size_t>(view.data() - from);
    view = std::string_view(to + (offset - toBase), view.size());
  };
  for (Field& field : fields) {
    moved(field.Name);
    moved(field.Type);
    moved(field.Value);
  }
}

bool Reader::Next(Qso& qso) {
  qso.Fields.clear();
  qso.Number = read_ + 1;
  fields_ = &qso.Fields;
  std::vector<Field>& fields = qso.Fields;
  if (!started_) {
    started_ = true;
    if (view_.empty()) More();
    beginsWithText_ = !view_.empty() && view_.front() != '<';
  }
  while (!done_) {
    // The next tag; the text before a record's first field goes on as it is.
    std::size_t open = std::string_view::npos;
    for (;;) {
      const char* const from = view_.data() + (pos_ - base_);
      const void* found = pos_ < Held() ? NextOpen(from, Held() - pos_) : nullptr;
      if (found != nullptr) {
        open = pos_ + static_cast<std::size_t>(static_cast<const char*>(found) - from);
        break;
      }
      pos_ = Held();
      if (fields.empty()) Pass(pos_);
      if (!More()) break;
    }
    if (open == std::string_view::npos) {
      if (!fields.empty()) Fail(pos_, "the file ends without an <EOR>");
      done_ = true;
      Pass(pos_);
      return false;
    }
    if (fields.empty()) Pass(open);

    // The tag ends at the next ">"; a "<" before it means that this tag never closed. Its first
    // two colons are noted on the way (offsets in the log).
    std::size_t close = open + 1;
    std::size_t colons[2] = {std::string_view::npos, std::string_view::npos};
    for (;;) {
      const char* const held = view_.data() + view_.size();
      const char* at = view_.data() + (close - base_);
      for (; at != held; ++at) {
        const char c = *at;
        if (!kInTag[static_cast<unsigned char>(c)]) continue;
        if (c != ':') break;  // ">" or "<"
        if (colons[1] == std::string_view::npos) {
          colons[colons[0] == std::string_view::npos ? 0 : 1] =
              base_ + static_cast<std::size_t>(at - view_.data());
        }
      }
      close = base_ + static_cast<std::size_t>(at - view_.data());
      if (close < Held() || !More()) break;
    }
    if (close == Held() || At(close) == '<') {
      TextInHeader(open, close, "the tag never closes");
      continue;
    }

    const std::string_view tag = Bytes(open + 1, close - open - 1);
    // As tag.find(':') would find it.
    const std::size_t colon =
        colons[0] == std::string_view::npos ? std::string_view::npos : colons[0] - (open + 1);
    const std::string_view name = tag.substr(0, colon);
    if (SameName(name, "EOR")) {
      // Text taken for the header's, with no header after all: QSO 1 is damaged.
      if (InHeader() && headerText_) {
        done_ = true;
        fields.clear();
        throw ReadError(*headerText_);
      }
      CheckSize(close + 1);
      qso.Begin = keep_;
      qso.EndTag = open;
      qso.End = pos_ = close + 1;
      qso.Text = Bytes(keep_, qso.End - keep_);
      keep_ = pos_;
      ++read_;
      return true;
    }
    if (SameName(name, "EOH")) {
      if (read_ > 0) Fail(open, "an <EOH> after the first QSO");
      if (header_.Present) Fail(open, "a second <EOH>");
      CheckSize(close + 1);
      header_.Present = true;
      headerText_.reset();
      header_.End = pos_ = close + 1;
      header_.Fields = fields;
      fields.clear();
      if (source_) {
        // Kept apart: the bytes held move on.
        headerBytes_.assign(Bytes(keep_, pos_ - keep_));
        MoveViews(header_.Fields, view_.data(), base_, headerBytes_.data(), keep_);
      }
      Pass(pos_);
      continue;
    }
    if (name.empty()) {
      TextInHeader(open, close + 1, "the field has no name");
      continue;
    }
    if (colon == std::string_view::npos && fields.empty() && !InHeader() && IsEndMark(name)) {
      // Loggers and services mark the end of the log: text between records, passed on as it is.
      pos_ = close + 1;
      continue;
    }
    if (colon == std::string_view::npos) {
      TextInHeader(open, close + 1, "the field " + Shown(name) + " has no length");
      continue;
    }

    const std::string_view rest = tag.substr(colon + 1);
    // As rest.find(':') would find it.
    const std::size_t typeColon = colons[1] == std::string_view::npos
                                      ? std::string_view::npos
                                      : colons[1] - (open + 1 + colon + 1);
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
      TextInHeader(open, close + 1,
                   "the length \"" + Shown(lengthText) + "\" of the field " + Shown(name) +
                       " is not a number");
      continue;
    }
    if (tooLong) {
      TextInHeader(open, close + 1,
                   "the length " + Shown(lengthText) + " of the field " + Shown(name) +
                       " is over the limit of " + std::to_string(kMaxFieldLength) + " bytes");
      continue;
    }
    const std::size_t nameSize = name.size();
    const std::size_t typeAt =
        typeColon == std::string_view::npos ? close : open + 1 + colon + 1 + typeColon + 1;
    const std::size_t typeSize = close - typeAt;
    const std::size_t valueBegin = close + 1;
    while (Held() - valueBegin < length) {
      if (!More()) {
        Fail(open, "the field " + Shown(Bytes(open + 1, nameSize)) + " (length " +
                       std::to_string(length) + ") runs past the end of the file");
      }
    }
    if (fields.size() == kMaxFieldsPerQso) {
      Fail(open, "more than " + std::to_string(kMaxFieldsPerQso) + " fields in one QSO");
    }
    // The offsets were checked as the field was read: views without checks of their own.
    const char* const data = view_.data();
    Field& field = fields.emplace_back();
    field.Name = std::string_view(data + (open + 1 - base_), nameSize);
    field.Type = std::string_view(data + (typeAt - base_), typeSize);
    field.Value = std::string_view(data + (valueBegin - base_), length);
    field.Begin = open;
    field.End = valueBegin + length;
    pos_ = valueBegin + length;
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

#include "cli/record_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

#include "platform/numbers.h"

namespace corvane::cli {

char* CopyTsvText(std::string_view text, char* to) {
  for (const char c : text) *to++ = c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
  return to;
}

namespace {

// Copies the word of bytes at `from` to `to` unless a byte of it is below 14, as tabs and line
// breaks are (and a few other control characters, rare in texts); true when it did.
template <typename Word>
bool CopyWordAbove13(const char* from, char* to) {
  constexpr Word kOnes = static_cast<Word>(~Word{0} / 0xFF);
  Word word = 0;
  std::memcpy(&word, from, sizeof word);
  // Nonzero exactly when some byte is below 14: the borrow of such a byte sets its top bit,
  // which ~word keeps only for bytes below 128.
  if (static_cast<Word>(static_cast<Word>(word - kOnes * 14) & static_cast<Word>(~word) &
                        static_cast<Word>(kOnes * 0x80)) != 0) {
    return false;
  }
  std::memcpy(to, &word, sizeof word);
  return true;
}

}  // namespace

char* CopyTsvTextByWords(std::string_view text, char* to) {
  const char* const from = text.data();
  const std::size_t size = text.size();
  // The words cover the text, the last one overlapping the one before when the size is no
  // multiple of the word's; a text with a byte below 14 is copied by CopyTsvText.
  bool copied = false;
  if (size >= 8) {
    copied = true;
    for (std::size_t at = 0; copied && at + 8 < size; at += 8) {
      copied = CopyWordAbove13<std::uint64_t>(from + at, to + at);
    }
    copied = copied && CopyWordAbove13<std::uint64_t>(from + size - 8, to + size - 8);
  } else if (size >= 4) {
    copied = CopyWordAbove13<std::uint32_t>(from, to) &&
             CopyWordAbove13<std::uint32_t>(from + size - 4, to + size - 4);
  }
  return copied ? to + size : CopyTsvText(text, to);
}

namespace {

// A field as text; numbers with `separator`, flags as the two words given.
std::string FieldText(const Field& field, char separator, const char* yes, const char* no) {
  struct Visitor {
    char separator;
    const char* yes;
    const char* no;
    std::string operator()(std::monostate /*none*/) const { return {}; }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(long long number) const { return std::to_string(number); }
    std::string operator()(double number) const {
      return platform::FormatNumber(number, separator);
    }
    std::string operator()(bool flag) const { return flag ? yes : no; }
  };
  return std::visit(Visitor{separator, yes, no}, field);
}

// Turns the tabs and line breaks of `text` from `start` on into blanks.
void BlankTsvBreaks(std::string& text, std::size_t start) {
  if (start < text.size()) {
    CopyTsvText(std::string_view(text).substr(start), text.data() + start);
  }
}

// Appends a field as text to `out` as FieldText writes it, without a string of its own where
// the field is a text or a whole number.
void AppendFieldText(std::string& out, const Field& field, char separator, const char* yes,
                     const char* no) {
  if (const auto* text = std::get_if<std::string>(&field)) {
    out += *text;
  } else if (const auto* number = std::get_if<long long>(&field)) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *number);
    out.append(buffer, end);
  } else if (!std::holds_alternative<std::monostate>(field)) {
    out += FieldText(field, separator, yes, no);
  }
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

using Json = nlohmann::json;

Json JsonValue(const Field& field) {
  struct Visitor {
    Json operator()(std::monostate /*none*/) const { return nullptr; }
    Json operator()(const std::string& text) const { return text; }
    Json operator()(long long number) const { return number; }
    Json operator()(double number) const {
      // A whole number is written as one ("14", not "14.0"), as tsv and csv write it; a value
      // that is no number has no JSON form and is null.
      if (!std::isfinite(number)) return nullptr;
      if (std::trunc(number) == number && std::fabs(number) < 1e15) {
        return static_cast<long long>(number);
      }
      return number;
    }
    Json operator()(bool flag) const { return flag; }
  };
  return std::visit(Visitor{}, field);
}

// The separated line of `texts`, each passed through `quote`.
template <typename Quote>
std::string Line(const std::vector<std::string>& texts, char separator, Quote quote) {
  std::string line;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) line += separator;
    line += quote(texts[i]);
  }
  return line + '\n';
}

}  // namespace

std::string TsvField(std::string text) {
  BlankTsvBreaks(text, 0);
  return text;
}

std::vector<Field> ErrorRecord(std::vector<Field> head, std::size_t status, std::size_t error,
                               std::string_view message) {
  std::vector<Field> fields = std::move(head);
  fields.resize(status);
  fields.emplace_back(std::string("error"));
  fields.resize(error);
  fields.emplace_back(std::string(message));
  return fields;
}

void SetText(Field& field, std::string_view text) {
  if (auto* held = std::get_if<std::string>(&field)) {
    held->assign(text);
  } else {
    field.emplace<std::string>(text);
  }
}

std::string Readable(std::string text) {
  const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
  if (std::find_if(text.begin(), text.end(), control) == text.end()) return text;
  std::string shown;
  for (const char c : text) {
    if (!control(c)) {
      shown += c;
      continue;
    }
    switch (c) {
      case '\n':
        shown += "\\n";
        break;
      case '\r':
        shown += "\\r";
        break;
      case '\t':
        shown += "\\t";
        break;
      default: {
        char code[8];
        std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
        shown += code;
      }
    }
  }
  return shown;
}

std::optional<RecordFormat> RecordFormatNamed(std::string_view name) {
  if (name == "text") return RecordFormat::Text;
  if (name == "tsv") return RecordFormat::Tsv;
  if (name == "csv") return RecordFormat::Csv;
  if (name == "json") return RecordFormat::Json;
  return std::nullopt;
}

RecordWriter::RecordWriter(std::ostream& out, RecordFormat format, std::vector<std::string> columns,
                           bool header, char textSeparator)
    : out_(out), format_(format), columns_(std::move(columns)), textSeparator_(textSeparator) {
  if (format_ == RecordFormat::Json) {
    for (const std::string& name : columns_) jsonNames_.push_back(Json(name).dump() + ':');
  }
  if (!header) return;
  if (format_ == RecordFormat::Tsv) out_ << Line(columns_, '\t', TsvField);
  if (format_ == RecordFormat::Csv) out_ << Line(columns_, ',', CsvField);
}

void RecordWriter::Append(std::string& out, const std::vector<Field>& fields, std::size_t from,
                          std::size_t to) const {
  if (fields.size() > columns_.size()) {
    throw std::invalid_argument("a record with more fields than columns");
  }
  // Columns beyond the fields given are empty.
  static const Field kEmpty;
  AppendColumns(
      out,
      [&fields](std::size_t i) -> const Field& { return i < fields.size() ? fields[i] : kEmpty; },
      from, to);
}

void RecordWriter::AppendColumn(std::string& line, std::size_t column, const Field& value) const {
  AppendColumns(
      line, [&value](std::size_t) -> const Field& { return value; }, column, column + 1);
}

template <typename FieldOf>
void RecordWriter::AppendColumns(std::string& out, FieldOf field, std::size_t from,
                                 std::size_t to) const {
  switch (format_) {
    case RecordFormat::Text:
      // A block: the first column's value on a line of its own, then a line for each further
      // column that has a value.
      for (std::size_t i = from; i < to; ++i) {
        const std::string text = Readable(FieldText(field(i), textSeparator_, "yes", "no"));
        if (i == 0) {
          out += text + '\n';
        } else if (!text.empty()) {
          out += "  " + columns_[i] + ": " + text + '\n';
        }
      }
      break;
    case RecordFormat::Tsv:
    case RecordFormat::Csv: {
      const bool tsv = format_ == RecordFormat::Tsv;
      for (std::size_t i = from; i < to; ++i) {
        if (i > 0) out += tsv ? '\t' : ',';
        const std::size_t start = out.size();
        AppendFieldText(out, field(i), '.', "true", "false");
        if (tsv) {
          BlankTsvBreaks(out, start);
        } else if (out.find_first_of(",\"\r\n", start) != std::string::npos) {
          const std::string quoted = CsvField(out.substr(start));
          out.resize(start);
          out += quoted;
        }
      }
      break;
    }
    case RecordFormat::Json:
      // One object, its members in column order, each name and value written by nlohmann.
      for (std::size_t i = from; i < to; ++i) {
        out += i == 0 ? '{' : ',';
        out += jsonNames_[i];
        // Bytes that are not UTF-8 are replaced rather than refused: the record is still
        // written.
        out += JsonValue(field(i)).dump(-1, ' ', false, Json::error_handler_t::replace);
      }
      break;
  }
}

std::string RecordWriter::Piece(std::size_t column, const Field& value) const {
  std::string piece;
  AppendColumn(piece, column, value);
  return piece;
}

void RecordWriter::AppendText(std::string& line, std::size_t column, std::string_view text) const {
  if (format_ != RecordFormat::Tsv) {
    AppendColumn(line, column, Field(std::string(text)));
    return;
  }
  // As AppendColumn writes a text in tsv, without a Field of its own: the separator, then the
  // text with its tabs and line breaks blanked in place.
  if (column > 0) line += '\t';
  const std::size_t start = line.size();
  line += text;
  BlankTsvBreaks(line, start);
}

void RecordWriter::AppendWhole(std::string& line, std::size_t column, long long value) const {
  if (format_ != RecordFormat::Tsv && format_ != RecordFormat::Csv) {
    AppendColumn(line, column, Field(value));
    return;
  }
  // As AppendColumn writes a whole number in tsv and csv: its digits need no quotes or blanks.
  if (column > 0) line += format_ == RecordFormat::Tsv ? '\t' : ',';
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // 24 digits hold any long long
  line.append(digits, end);
}

void RecordWriter::End(std::string& out) const {
  switch (format_) {
    case RecordFormat::Text:
      // A record of no columns is still one (empty) line.
      if (columns_.empty()) out += '\n';
      break;
    case RecordFormat::Tsv:
    case RecordFormat::Csv:
      out += '\n';
      break;
    case RecordFormat::Json:
      out += columns_.empty() ? "{}\n" : "}\n";
      break;
  }
}

void RecordWriter::Write(const std::vector<Field>& fields) {
  line_.clear();
  Append(line_, fields, 0, columns_.size());
  End(line_);
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

std::string RecordWriter::Rest(const std::vector<Field>& fields, std::size_t first) const {
  std::string rest;
  Append(rest, fields, first, columns_.size());
  End(rest);
  return rest;
}

void RecordWriter::EndRecord(std::string& line) const { End(line); }

void RecordWriter::WriteLine(std::string_view line) {
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void RecordWriter::Write(const std::vector<Field>& head, std::string_view rest) {
  line_.clear();
  Append(line_, head, 0, head.size());
  line_ += rest;
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

void RecordWriter::WriteTexts(std::initializer_list<std::string_view> head, std::string_view rest) {
  line_.clear();
  std::size_t column = 0;
  for (const std::string_view text : head) AppendText(line_, column++, text);
  line_ += rest;
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

}  // namespace corvane::cli

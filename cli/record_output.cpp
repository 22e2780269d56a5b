#include "cli/record_output.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

#include "platform/numbers.h"

namespace corvane::cli {

namespace {

// A field as text; numbers with `separator`, flags as the two words given.
std::string FieldText(const Field& field, char separator, const char* yes, const char* no) {
  struct Visitor {
    char separator;
    const char* yes;
    const char* no;
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(long long number) const { return std::to_string(number); }
    std::string operator()(double number) const {
      return platform::FormatNumber(number, separator);
    }
    std::string operator()(bool flag) const { return flag ? yes : no; }
  };
  return std::visit(Visitor{separator, yes, no}, field);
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

std::string TsvField(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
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

nlohmann::ordered_json JsonValue(const Field& field) {
  using Json = nlohmann::ordered_json;
  struct Visitor {
    Json operator()(std::monostate) const { return nullptr; }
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
  if (!header) return;
  if (format_ == RecordFormat::Tsv) out_ << Line(columns_, '\t', TsvField);
  if (format_ == RecordFormat::Csv) out_ << Line(columns_, ',', CsvField);
}

void RecordWriter::Write(const std::vector<Field>& fields) {
  if (fields.size() > columns_.size()) {
    throw std::invalid_argument("a record with more fields than columns");
  }
  // Columns beyond the fields given are empty.
  static const Field kEmpty;
  auto field = [&fields](std::size_t i) -> const Field& {
    return i < fields.size() ? fields[i] : kEmpty;
  };

  switch (format_) {
    case RecordFormat::Text: {
      std::string block =
          (columns_.empty() ? std::string() : FieldText(field(0), textSeparator_, "yes", "no")) +
          '\n';
      for (std::size_t i = 1; i < columns_.size(); ++i) {
        const std::string text = FieldText(field(i), textSeparator_, "yes", "no");
        if (!text.empty()) block += "  " + columns_[i] + ": " + text + '\n';
      }
      out_ << block;
      break;
    }
    case RecordFormat::Tsv:
    case RecordFormat::Csv: {
      // Into one line kept from record to record, so that a record costs no allocation.
      line_.clear();
      const bool tsv = format_ == RecordFormat::Tsv;
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) line_ += tsv ? '\t' : ',';
        const std::size_t start = line_.size();
        AppendFieldText(line_, field(i), '.', "true", "false");
        if (tsv) {
          for (std::size_t k = start; k < line_.size(); ++k) {
            if (line_[k] == '\t' || line_[k] == '\n' || line_[k] == '\r') line_[k] = ' ';
          }
        } else if (line_.find_first_of(",\"\r\n", start) != std::string::npos) {
          const std::string quoted = CsvField(line_.substr(start));
          line_.replace(start, std::string::npos, quoted);
        }
      }
      line_ += '\n';
      out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
      break;
    }
    case RecordFormat::Json: {
      // nlohmann's ordered_json keeps the columns in their order.
      nlohmann::ordered_json object = nlohmann::ordered_json::object();
      for (std::size_t i = 0; i < columns_.size(); ++i) object[columns_[i]] = JsonValue(field(i));
      // Bytes that are not UTF-8 are replaced rather than refused: the record is still written.
      out_ << object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
      break;
    }
  }
}

}  // namespace corvane::cli

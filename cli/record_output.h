#pragma once

// Records for people and for programs: one record per input, always, with a fixed list of
// columns, written as text, TSV, CSV or JSON lines.
//
// - text: for people. A record is a block: the first column's value on a line of its own, then
//   "  column: value" for each further column that has a value. Numbers use the decimal
//   separator of the locale. Control characters in texts are escaped as Readable says, so that
//   a field can never start a line of its own.
// - tsv: one line per record, fields separated by tabs; a tab or line break inside a field
//   becomes a blank.
// - csv: one line per record, fields separated by commas, quoted as RFC 4180 says (a field that
//   holds a comma, a double quote or a line break is put in double quotes, a double quote inside
//   is doubled); lines end in "\n".
// - json: one JSON object per line, the columns as keys in column order; an empty field is
//   null, a number a JSON number, a flag true or false.
// tsv, csv and json are for programs: their numbers always use ".". With a header, tsv and csv
// start with a line of the column names; text and json have none.

#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane::cli {

enum class RecordFormat { Text, Tsv, Csv, Json };

// The format named "text", "tsv", "csv" or "json"; empty for any other name.
std::optional<RecordFormat> RecordFormatNamed(std::string_view name);

// A text for people with its control characters, which would start false lines or move the
// cursor, written as JSON writes them ("\n", "\r", "\t", "\u001b"); every other byte as it is.
std::string Readable(std::string text);

// A TSV field: tabs and line breaks inside it become blanks.
std::string TsvField(std::string text);
// Copies `text` to `to` as a tsv field holds it, its tabs and line breaks blanked (`to` may be
// where the text stands); the end of what was written.
char* CopyTsvText(std::string_view text, char* to);
// CopyTsvText for check's records, whose many short texts (calls, dates, bands) a byte loop
// copies slowly: whole words of bytes at a time when none of them is below 14, each byte
// otherwise. `to` must not overlap `text`.
char* CopyTsvTextByWords(std::string_view text, char* to);

// One field's value: nothing, a text, a whole number, a number or a flag. A number is written
// in the general format (at most 15 significant digits, trailing zeros dropped); a flag as
// "yes" or "no" in text, "true" or "false" elsewhere.
using Field = std::variant<std::monostate, std::string, long long, double, bool>;

// The record of an input that fails: the values of its first columns (`head`, such as the call),
// "error" in column `status`, the message in column `error`, every other column empty.
std::vector<Field> ErrorRecord(std::vector<Field> head, std::size_t status, std::size_t error,
                               std::string_view message);

// Sets a text field, reusing the string that the field holds from an earlier record.
void SetText(Field& field, std::string_view text);

// Writes records with a fixed list of columns to a stream.
class RecordWriter {
 public:
  // Writes the header line at once when `header` is set and the format is tsv or csv.
  // `textSeparator` is the decimal separator of numbers in the text format.
  RecordWriter(std::ostream& out, RecordFormat format, std::vector<std::string> columns,
               bool header, char textSeparator);

  // Writes one record, leaving flushing to the caller: `fields` holds the values of the first
  // columns in order; columns beyond them are empty. Throws std::invalid_argument for more fields
  // than columns.
  void Write(const std::vector<Field>& fields);

  // The text of the columns from `first` on, as Write writes them for `fields`: records that
  // share their last columns (those of one entry) format them once. Throws as Write does.
  std::string Rest(const std::vector<Field>& fields, std::size_t first) const;
  // Writes a record from the values of its first columns and the Rest of the others, from the
  // column after the head's last.
  void Write(const std::vector<Field>& head, std::string_view rest);
  // The same for a head of texts, written as AppendText writes them: no Field for each.
  void WriteTexts(std::initializer_list<std::string_view> head, std::string_view rest);

  // A record put together column by column, for callers that keep the texts of columns that
  // repeat from record to record: each column's piece is what Write writes for it, the pieces
  // of all columns in order and then EndRecord make the record that Write writes, and WriteLine
  // writes it.
  std::string Piece(std::size_t column, const Field& value) const;
  void AppendColumn(std::string& line, std::size_t column, const Field& value) const;
  // AppendColumn of a text field, without a Field of its own in tsv.
  void AppendText(std::string& line, std::size_t column, std::string_view text) const;
  // AppendColumn of a whole number, without a Field of its own in tsv and csv.
  void AppendWhole(std::string& line, std::size_t column, long long value) const;
  void EndRecord(std::string& line) const;
  void WriteLine(std::string_view line);

  const std::vector<std::string>& Columns() const { return columns_; }
  RecordFormat Format() const { return format_; }

 private:
  // Appends columns [from, to) of a record to `out`, each with what goes before it.
  void Append(std::string& out, const std::vector<Field>& fields, std::size_t from,
              std::size_t to) const;
  // Appends columns [from, to), the value of column i being field(i).
  template <typename FieldOf>
  void AppendColumns(std::string& out, FieldOf field, std::size_t from, std::size_t to) const;
  // Appends what ends a record.
  void End(std::string& out) const;

  std::ostream& out_;
  RecordFormat format_;
  std::vector<std::string> columns_;
  std::vector<std::string> jsonNames_;  // each column's name as a JSON member's name, with ":"
  char textSeparator_;
  std::string line_;  // the record being written, kept for its capacity
};

}  // namespace corvane::cli

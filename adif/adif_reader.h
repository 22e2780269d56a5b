#pragma once

// A strict reader of ADIF logs in the .adi form: fields written as <NAME:LENGTH[:TYPE]>value, an
// optional header ended by <EOH>, and records (QSOs) ended by <EOR>.
//
// The reader works on bytes the caller holds (a file read or mapped once) and hands out views
// into them, one QSO at a time, so the memory it needs besides those bytes is bounded by one QSO
// (kMaxFieldsPerQso fields) however long the log is. Errors name the byte offset (counted from 0)
// and the number of the QSO being read (counted from 1); the QSOs read before stay valid.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace corvane::adif {

// The longest value a field may have. ADIF sets no limit; a longer length is taken as damage.
inline constexpr std::size_t kMaxFieldLength = std::size_t{1} << 20;
// The most fields one QSO (or the header) may have.
inline constexpr std::size_t kMaxFieldsPerQso = 10000;

// One field, as written: views into the log's bytes.
struct Field {
  std::string_view Name;   // letter case as written
  std::string_view Type;   // the type indicator, empty when the tag has none
  std::string_view Value;  // exactly LENGTH bytes
  std::size_t Begin = 0;   // offset of the tag's "<"
  std::size_t End = 0;     // offset just past the value
};

// True when two field names are equal with the case of the letters a-z ignored.
bool SameName(std::string_view a, std::string_view b);

// One record: its fields in the order written and where its <EOR> stands.
struct Qso {
  std::size_t Number = 0;  // counted from 1
  std::vector<Field> Fields;
  std::size_t EndTag = 0;  // offset of the "<" of its <EOR>
  std::size_t End = 0;     // offset just past its <EOR>

  // The first field of that name (case ignored), or null.
  const Field* Find(std::string_view name) const;
};

// The fields before <EOH>. The text before the first field is ignored like any text between
// fields.
struct Header {
  bool Present = false;  // an <EOH> was read
  std::vector<Field> Fields;
  std::size_t End = 0;  // offset just past <EOH>
};

// A log that does not read: the message says where, as the operator is shown it.
class ReadError : public Error {
 public:
  ReadError(std::size_t offset, std::size_t qsoNumber, const std::string& problem);
  std::size_t Offset;
  std::size_t QsoNumber;
};

// Reads the QSOs of a log one by one. The bytes must outlive the reader and every QSO read.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // Reads the next QSO into `qso`, reusing its storage; false when the log has no more QSOs.
  // Throws ReadError on a damaged log; after that every call gives false.
  bool Next(Qso& qso);

  // The header; complete once the first QSO has been read (an <EOH> after it is an error).
  const Header& GetHeader() const { return header_; }

 private:
  [[noreturn]] void Fail(std::size_t offset, const std::string& problem);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t read_ = 0;  // QSOs read so far
  bool done_ = false;
  Header header_;
};

// A whole log read: the header, every QSO before the first error, and that error.
struct Log {
  Header Head;
  std::vector<Qso> Qsos;
  std::optional<ReadError> Error;
};

// Reads every QSO of a log, stopping at the first error.
Log ReadLog(std::string_view bytes);

}  // namespace corvane::adif

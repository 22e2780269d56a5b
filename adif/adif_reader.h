#pragma once

// A strict reader of ADIF logs in the .adi form: fields written as <NAME:LENGTH[:TYPE]>value, an
// optional header ended by <EOH>, and records (QSOs) ended by <EOR>.
//
// The reader works on bytes the caller holds, or reads them from a source as it goes: then it
// holds one QSO at a time (at most kMaxQsoBytes, from its first field to its <EOR>) and passes
// the text between QSOs on, so its memory is bounded however long the log is. It hands out views
// into the bytes, one QSO at a time. Errors name the byte offset (counted from 0) and the number
// of the QSO being read (counted from 1), or the header; the QSOs read before stay valid.
//
// A log that begins with anything but "<" has a header, ended by <EOH>. Text in the header that
// does not read as a field (such as "Exported by <MyLog>") is header text; should an <EOR> come
// before any <EOH>, there was no header, and such text is the damage of QSO 1.
//
// An <APP_LoTW_EOF> or <EOF> between records (as the last record's successor, where the services
// and loggers that write it put it) is text between records, passed on as it is.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "base/error.h"

namespace corvane::adif {

// The longest value a field may have. ADIF sets no limit; a longer length is taken as damage.
inline constexpr std::size_t kMaxFieldLength = std::size_t{1} << 20;
// The most fields one QSO (or the header) may have.
inline constexpr std::size_t kMaxFieldsPerQso = 10000;
// The most bytes a QSO (or the header) read from a source may hold, from its first field to its
// <EOR>.
inline constexpr std::size_t kMaxQsoBytes = std::size_t{16} << 20;

// One field, as written: views into the log's bytes.
struct Field {
  std::string_view Name;   // letter case as written
  std::string_view Type;   // the type indicator, empty when the tag has none
  std::string_view Value;  // exactly LENGTH bytes
  std::size_t Begin = 0;   // offset of the tag's "<"
  std::size_t End = 0;     // offset just past the value
};

// True when two field names are equal with the case of the letters a-z ignored. Inline: every
// field of every QSO is compared by name several times.
inline bool SameName(std::string_view a, std::string_view b) { return EqualIgnoringCase(a, b); }

// One record: its fields in the order written and where its <EOR> stands.
struct Qso {
  std::size_t Number = 0;  // counted from 1
  std::vector<Field> Fields;
  std::size_t Begin = 0;   // offset of its first byte (its first field's "<", or its <EOR>'s)
  std::string_view Text;   // its bytes, from Begin to End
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

// A log that does not read: the message says where ("QSO 3, byte offset 42: ..." or "header,
// byte offset 21: ..."), as the operator is shown it.
class ReadError : public Error {
 public:
  // qsoNumber 0: in the header.
  ReadError(std::size_t offset, std::size_t qsoNumber, const std::string& problem);
  std::size_t Offset;
  std::size_t QsoNumber;  // 0 in the header
};

// Gives up to `size` more bytes of a log into `buffer`; 0 at its end.
using Source = std::function<std::size_t(char* buffer, std::size_t size)>;
// Receives bytes of a log in order.
using Passed = std::function<void(std::string_view)>;

// Reads the QSOs of a log one by one.
class Reader {
 public:
  // Over bytes that must outlive the reader and every QSO read.
  explicit Reader(std::string_view bytes, Passed passed = {});
  // Over a source, read as needed: a QSO's views, and the header's, stay valid until the next
  // call of Next.
  explicit Reader(Source source, Passed passed = {});

  // Reads the next QSO into `qso`, reusing its storage; false when the log has no more QSOs.
  // The bytes outside QSOs (the header, text between and after QSOs) go to `passed` as they are
  // read past, each before the QSO that follows them is given back. Throws ReadError on a
  // damaged log; after that every call gives false.
  bool Next(Qso& qso);

  // The header; complete once the first QSO has been read (an <EOH> after it is an error).
  const Header& GetHeader() const { return header_; }

 private:
  [[noreturn]] void Fail(std::size_t offset, const std::string& problem);
  // A tag that does not read: text in the header (reading goes on at `resume`), else damage.
  void TextInHeader(std::size_t offset, std::size_t resume, const std::string& problem);
  std::size_t Held() const { return base_ + view_.size(); }  // offset past the bytes held
  char At(std::size_t offset) const { return view_[offset - base_]; }
  std::string_view Bytes(std::size_t offset, std::size_t size) const {
    return view_.substr(offset - base_, size);
  }
  // Fails when a record from a source, from keep_ to `end`, is over kMaxQsoBytes.
  void CheckSize(std::size_t end);
  // Reads more bytes from the source, dropping those before keep_; false at the end. The views
  // of the fields read so far (fields_) move with the bytes.
  bool More();
  // Passes the bytes from keep_ to `offset` on.
  void Pass(std::size_t offset);
  bool InHeader() const { return beginsWithText_ && !header_.Present && read_ == 0; }
  // Moves the views of `fields` from bytes that began at `from` (offset `fromBase`) to the same
  // bytes at `to` (offset `toBase`).
  static void MoveViews(std::vector<Field>& fields, const char* from, std::size_t fromBase,
                        const char* to, std::size_t toBase);

  Source source_;
  Passed passed_;
  std::string buffer_;     // the bytes held (view_), when reading from a source, and room after
  std::string_view view_;  // the bytes held: from base_ on
  std::size_t base_ = 0;
  bool ended_ = false;    // the source has no more
  std::size_t keep_ = 0;  // bytes before this are passed on or part of a QSO given back
  std::size_t pos_ = 0;
  std::size_t read_ = 0;  // QSOs read so far
  bool done_ = false;
  bool started_ = false;
  bool beginsWithText_ = false;
  // The fields of the QSO (or header) being read, as views into view_: those of the QSO that
  // Next fills.
  std::vector<Field>* fields_ = nullptr;
  std::optional<ReadError> headerText_;  // the first tag in the header that was taken as text
  std::string headerBytes_;              // the header's bytes, when reading from a source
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

#pragma once

// The completed copy of an ADIF log: the original bytes with fields filled in or changed per QSO
// and every other byte kept (the header, the order of fields, unknown and application-defined
// fields, text between fields, line ends).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adif/adif_reader.h"

namespace corvane::adif {

struct FieldValue {
  std::string Name;
  std::string Value;
};

// What to set in one QSO. A field that the QSO lacks is added just before its <EOR>, written as
// "<NAME:LENGTH>value " with the name as given; a field it has is kept, unless Overwrite is set
// and its value differs, and then it is rewritten in place with its name and type as written.
// When a name is given twice, the last value counts.
struct QsoChanges {
  std::vector<FieldValue> Set;
  bool Overwrite = false;
};

// One change given without copies: the name, and a value that is a text or a whole number
// (written as its decimal digits). The texts are views that must stay valid until the change is
// written.
struct FieldChange {
  std::string_view Name;
  std::string_view Text;            // the value, unless Number is given
  std::optional<long long> Number;  // the value, when given
  // The field as the copy adds it, AddedField(Name, Text), when the giver keeps it written; or
  // empty. A giver that adds the same values QSO after QSO writes them once.
  std::string_view Added = {};
};

// A field as the copy adds it to a QSO that lacks it: "<NAME:LENGTH>value ".
std::string AddedField(std::string_view name, std::string_view value);

// QsoChanges as FieldChange views, as a checker gives them QSO after QSO.
struct QsoChangeViews {
  std::vector<FieldChange> Set;
  bool Overwrite = false;
  // The names are views of texts that stay as they are while the copy is written, such as
  // literals: a list of names met before is then known by where its names stand.
  bool FixedNames = false;
};

// Receives the bytes of the copy in order, in pieces gathered up to 64 KiB; a longer run of the
// original bytes comes as one piece.
using Sink = std::function<void(std::string_view)>;

// Writes the copy QSO by QSO, so that a long log need not be held twice: the bytes outside QSOs
// come from the Reader's Passed, each QSO with its changes from Add, in the order the Reader
// gives them.
class CompletedCopy {
 public:
  explicit CompletedCopy(Sink sink);

  // Writes bytes of the log outside QSOs as they are.
  void Pass(std::string_view bytes) { Put(bytes); }

  // Writes the QSO's bytes with the changes. Throws Error for a name that cannot be written
  // (empty, with "<", ">", ":" or a blank, EOR or EOH) or a value over kMaxFieldLength.
  void Add(const Qso& qso, const QsoChanges& changes);
  void Add(const Qso& qso, const QsoChangeViews& changes);

  // Gives the sink what is still gathered.
  void Finish();

 private:
  void Put(std::string_view bytes);
  // Puts `open` ("<NAME:"), then "LENGTH[:TYPE]>value" followed by `after`.
  void PutField(std::string_view open, std::string_view type, std::string_view value,
                std::string_view after);
  void Flush();

  Sink sink_;
  // Gives `size` more bytes of the buffer to write; used_ + size stays under 64 KiB.
  char* Room(std::size_t size);

  // Bytes of the copy not yet given to the sink: the first used_ bytes of buffer_, under 64 KiB
  // (its size is only its capacity).
  std::string buffer_;
  std::size_t used_ = 0;
  // The names of a QSO's changes, in order, once checked: the entries among them that count
  // (the last of each name), their names' NameKey, and how a field of that name opens when the
  // copy adds it ("<NAME:").
  struct CheckedNames {
    std::vector<std::string> names;
    std::vector<std::size_t> counting;
    std::vector<std::uint32_t> keys;
    std::vector<std::string> opens;
    std::vector<std::string_view> fixed;  // the names as given with FixedNames, or none
    std::uint64_t keyBits = 0;  // KeyBit of each key: a name without its bit is none of them
  };
  // Checks the changes of a QSO, throwing as Add does, and gives which of them count: the only
  // place that tells.
  const CheckedNames& CountingChanges(const QsoChangeViews& changes);

  // The lists of names met, up to kCheckedKept of them; the one met last is tried first.
  static constexpr std::size_t kCheckedKept = 8;
  std::vector<CheckedNames> checked_;
  std::size_t lastMet_ = 0;
  std::size_t nextReplaced_ = 0;
  // Kept for their capacity from one QSO to the next.
  QsoChangeViews views_;  // the changes of a QsoChanges, as views
  // A change of the QSO that counts: its value as written, and whether the QSO holds the field.
  struct Counted {
    const FieldChange* change = nullptr;
    std::string_view value;
    bool present = false;
    std::array<char, 24> digits{};  // those of a Number: any long long
  };
  std::vector<Counted> counted_;
  std::string field_;  // the field being written
};

// The completed copy of a whole log; changes[i] applies to QSO i + 1, QSOs beyond the list are
// copied unchanged. Throws ReadError when the log does not read.
std::string CompleteLog(std::string_view original, const std::vector<QsoChanges>& changes);

}  // namespace corvane::adif

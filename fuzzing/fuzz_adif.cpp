// The ADIF reader and the completed copy: any bytes read without a crash, a copy with no changes
// is the same bytes, and a copy with fields set reads back as the same header and QSOs with
// those fields filled in or overwritten. The last byte chooses the fields and the overwrite flag;
// the bytes before it are the log.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "adif/adif_reader.h"
#include "adif/adif_writer.h"
#include "fuzz_support.h"

using namespace corvane;
using namespace corvane::adif;
using namespace corvane::fuzz;

namespace {

struct PlainField {
  std::string Name;
  std::string Type;
  std::string Value;
  bool operator==(const PlainField&) const = default;
};

std::vector<PlainField> Plain(const std::vector<Field>& fields) {
  std::vector<PlainField> plain;
  for (const Field& field : fields) {
    plain.push_back({std::string(field.Name), std::string(field.Type), std::string(field.Value)});
  }
  return plain;
}

// The changes for one QSO, from the choice byte and the QSO's number.
QsoChanges ChangesFor(std::uint8_t choice, std::size_t number) {
  QsoChanges changes;
  changes.Overwrite = (choice & 1) != 0;
  if ((choice & 2) != 0) changes.Set.push_back({"COUNTRY", "Land <EOR> " + std::to_string(number)});
  if ((choice & 4) != 0) changes.Set.push_back({"cqz", std::to_string(number % 40)});
  if ((choice & 8) != 0) changes.Set.push_back({"Call", ""});
  if ((choice & 16) != 0) changes.Set.push_back({"APP_CORVANE_NOTE", std::string("\r\n<\0>", 5)});
  return changes;
}

// The fields a QSO should have once the changes are made.
std::vector<PlainField> Changed(const Qso& qso, const QsoChanges& changes) {
  std::vector<PlainField> fields = Plain(qso.Fields);
  for (const FieldValue& set : changes.Set) {
    if (qso.Find(set.Name) == nullptr) {
      fields.push_back({set.Name, "", set.Value});
    } else if (changes.Overwrite) {
      for (PlainField& field : fields) {
        if (SameName(field.Name, set.Name)) field.Value = set.Value;
      }
    }
  }
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[size - 1];
  const std::string log(reinterpret_cast<const char*>(data), size - 1);

  const Log read = ReadLog(log);
  if (read.Error) {
    Check(read.Error->Offset <= log.size(), "the error's offset lies inside the log");
    Check(read.Error->QsoNumber == read.Qsos.size() + 1 ||
              (read.Error->QsoNumber == 0 && read.Qsos.empty()),
          "the error names the QSO after those read, or the header before any QSO");
    return 0;
  }
  Check(CompleteLog(log, {}) == log, "a copy with no changes is the same bytes");

  std::vector<QsoChanges> changes;
  for (const Qso& qso : read.Qsos) changes.push_back(ChangesFor(choice, qso.Number));
  const std::string copy = CompleteLog(log, changes);
  const Log back = ReadLog(copy);
  Check(!back.Error, "the copy reads");
  Check(
      back.Head.Present == read.Head.Present && Plain(back.Head.Fields) == Plain(read.Head.Fields),
      "the copy has the same header");
  Check(back.Qsos.size() == read.Qsos.size(), "the copy has as many QSOs");
  for (std::size_t i = 0; i < read.Qsos.size() && i < back.Qsos.size(); ++i) {
    Check(Plain(back.Qsos[i].Fields) == Changed(read.Qsos[i], changes[i]),
          "the copy's QSO has the fields set and every other field as it was");
  }
  return 0;
}

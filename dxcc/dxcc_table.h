#pragma once

// The ADIF DXCC entity codes of the country file's entities, from a table kept as data
// (dxcc_table.inc, made by scripts/make-dxcc-table from a public list of both). An entity of the
// WAE list only (Sicily, Shetland Islands) carries its DXCC parent's code (Italy, Scotland).

#include <optional>
#include <string>
#include <string_view>

#include "base/ascii.h"

namespace corvane {

struct DxccTableEntity {
  std::string_view MainPrefix;  // without the "*" of a WAE-only entity
  std::string_view Name;        // as the country file spells it, "&" written out
  std::string_view OtherName;   // another spelling of the same entity, or empty
  int Code = 0;                 // the ADIF DXCC code; for a WAE-only entity its parent's
  bool WaeOnly = false;
};

// Whether a byte counts when entity names are compared: the ASCII letters, either case, and
// digits; punctuation and blanks do not.
constexpr bool CountsInEntityName(char c) { return IsUpperLetter(UpperCase(c)) || IsDigit(c); }

// The name as entity names are compared: the bytes that count, upper-cased, so that case,
// punctuation and blanks do not count ("St. Kitts & Nevis" and "ST KITTS NEVIS" agree).
std::string ComparableEntityName(std::string_view name);

// The table's entity of a name (either spelling, compared as ComparableEntityName does; the
// list file's form, whose "&" the conversion dropped, matches too), or null.
const DxccTableEntity* FindDxccEntity(std::string_view entityName);

// The ADIF DXCC code of an entity name, or empty when the table lacks it.
std::optional<int> DxccCode(std::string_view entityName);

// The name of the DXCC entity of a code, as the table spells it, or empty for a code the table
// lacks. For a WAE-only entity's code this is its parent (248: "Italy").
std::string_view DxccEntityName(int code);

// The entity's name as written: for a name of the table whose "&" the list file's form dropped
// ("Trinidad  Tobago"), the table's spelling ("Trinidad & Tobago"); any other name unchanged.
std::string WrittenEntityName(std::string_view listName);

}  // namespace corvane

#pragma once

// The record of the list file: seven fields, each followed by ";", e.g.
// "ZZ1;ZZ1;Example Land;EU;45.5;-9.25;False;".

#include <cstdint>
#include <span>
#include <string_view>

#include "countrydata/extract_field.h"
#include "countrydata/text.h"

namespace corvane {

// The fields of a record, numbered from 1 in the order they stand in the line.
enum class RecordField : std::uint8_t {
  Key = 1,     // the callsign or prefix that a lookup matches
  MainPrefix,  // the country's main prefix
  Country,     // the country's name
  Continent,   // two letters, e.g. "EU"
  Lat,         // latitude as written in the country file, north positive
  Long,        // longitude as written in the country file, west positive
  Exact,       // "True" for a whole callsign, "False" for a prefix
};
inline constexpr int kRecordFieldCount = 7;

// True for a record of 10 characters or fewer: the lookups read no entry from it and skip it.
inline bool IsShortRecord(std::string_view record) { return record.size() <= 10; }

// The field's place among the record's fields, counted from 0.
constexpr int FieldIndex(RecordField field) { return static_cast<int>(field) - 1; }

// The field of the record, trimmed; empty when the record is shorter.
inline std::string_view FieldOf(std::string_view record, RecordField field) {
  return Trim(ExtractField(record, ';', static_cast<std::uint8_t>(field)));
}

// Sets `fields` to the record's first fields (Key, MainPrefix, ...), each as FieldOf gives it,
// found in one pass over the record: for readers that take several fields of every record.
inline void LeadingFieldsOf(std::string_view record, std::span<std::string_view> fields) {
  const char* start = record.data();
  const char* const end = start + record.size();
  bool more = true;  // a separator ended the field before, so one more field follows
  for (std::string_view& field : fields) {
    if (!more) {
      field = {};
      continue;
    }
    const char* stop = start;
    while (stop != end && *stop != ';') ++stop;
    field = Trim(std::string_view(start, static_cast<std::size_t>(stop - start)));
    more = stop != end;
    if (more) start = stop + 1;
  }
}

}  // namespace corvane

/*
 * Scans the country list linearly for a piece of a country name or main prefix and composes the
 * result line from the first record that fits.
 */
#include "lookup/place_search.h"

#include <array>

#include "countrydata/record.h"
#include "countrydata/text.h"

namespace corvane {

std::optional<std::string> SearchPlace(const CountryList& list, std::string_view text) {
  const std::string wanted = UpperCase(text);
  // Stops here because an empty text is contained in every field and would pick the first entry.
  if (wanted.empty()) return std::nullopt;
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    const std::string& record = list.Get(i);
    // Key, main prefix and country in one pass: the search reads two fields of every record.
    std::array<std::string_view, FieldIndex(RecordField::Country) + 1> fields;
    LeadingFieldsOf(record, fields);
    const std::string_view country = fields[FieldIndex(RecordField::Country)];
    const std::string_view prefix = fields[FieldIndex(RecordField::MainPrefix)];
    // Both fields are tested per record, so an earlier entry matching by prefix wins over a later
    // one matching by country.
    if (ContainsUpperCased(country, wanted) || ContainsUpperCased(prefix, wanted)) {
      const std::string_view continent = FieldOf(record, RecordField::Continent);
      std::string result(continent);
      result.append(": Country: ").append(country).append(", Main Prefix: ").append(prefix);
      return result;
    }
  }
  return std::nullopt;
}

}  // namespace corvane

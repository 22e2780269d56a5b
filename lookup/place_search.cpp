#include "lookup/place_search.h"

#include "countrydata/extract_field.h"
#include "countrydata/text.h"

namespace corvane {

std::optional<std::string> SearchPlace(const CountryList& list, std::string_view text) {
  const std::string wanted = UpperCase(text);
  if (wanted.empty()) return std::nullopt;
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    const std::string& record = list.Get(i);
    const std::string_view country = Trim(ExtractField(record, ';', 3));
    const std::string_view prefix = Trim(ExtractField(record, ';', 2));
    if (ContainsUpperCased(country, wanted) || ContainsUpperCased(prefix, wanted)) {
      const std::string_view continent = Trim(ExtractField(record, ';', 4));
      std::string result(continent);
      result.append(": Country: ").append(country).append(", Main Prefix: ").append(prefix);
      return result;
    }
  }
  return std::nullopt;
}

}  // namespace corvane

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "countrydata/country_list.h"

namespace corvane {

// Finds the first entry in list order whose country, or else whose main prefix, contains the
// text (letters a to z upper-cased on both sides, nothing trimmed) and gives
// "<continent>: Country: <country>, Main Prefix: <prefix>"; nothing when no entry matches.
std::optional<std::string> SearchPlace(const CountryList& list, std::string_view text);

}  // namespace corvane

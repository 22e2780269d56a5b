#pragma once

#include <string>
#include <string_view>

#include "countrydata/country_list.h"

namespace corvane {

struct LookupResult {
  std::string
      Result;  // "<country>, Main Pfx: <prefix>, Continent: <continent>[, Approx Grid <square>]"
  std::string Lat;   // north positive; empty without a usable position
  std::string Long;  // east positive; empty without a usable position
};

// The text a typed callsign is matched with: the typed text trimmed, or, when it holds a "/"
// once the markers /QRP, /LGT and /MM are cut off, the portable call rebuilt from both parts
// (W1ABC/4 -> W4ABC, W1ABC/VK9 -> VK9ABC, VK9/W1ABC -> VK9ABC). When one part is empty the
// other is the matching text.
std::string MatchingText(std::string_view typed);

// The index of the entry whose fields LookupCallsign takes for a typed text; -1 when none.
int MatchedRecord(const CountryList& list, std::string_view typed);

// Finds the first entry in list order whose key begins with the matching text (or, for an
// exact entry, equals it) and composes the result. Throws Error when the entry's position is no
// number.
LookupResult LookupCallsign(const CountryList& list, std::string_view typed, char decimalSeparator);

}  // namespace corvane

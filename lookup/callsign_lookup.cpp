#include "lookup/callsign_lookup.h"

#include <algorithm>

#include "countrydata/record.h"
#include "countrydata/text.h"
#include "geo/locator.h"
#include "platform/numbers.h"

namespace corvane {

namespace {

// A callsign digit: '0' to ':', the colon included, because the call-area rules were written
// with that range and the rebuilt calls that operators know depend on it.
bool IsCallsignDigit(char c) { return c >= '0' && c <= ':'; }

// The first 1-based position from `from` to `to` that holds a digit, or 0.
std::size_t FirstDigit(std::string_view text, std::size_t from, std::size_t to) {
  for (std::size_t p = from; p <= to && p <= text.size(); ++p) {
    if (IsCallsignDigit(text[p - 1])) return p;
  }
  return 0;
}

// Rebuilds a portable call written with a "/" into the call it is matched with.
std::string PortableRebuild(const std::string& normalised) {
  const std::size_t slash = normalised.find('/');
  std::string first(Trim(std::string_view(normalised).substr(0, slash)));
  // Only 20 characters after the "/" count: rebuilt calls have always cut longer tails there.
  const std::string_view second = Trim(std::string_view(normalised).substr(slash + 1, 20));
  if (first.empty() || second.empty()) return std::string(first.empty() ? second : first);

  const std::size_t la = first.size();
  const std::size_t lb = second.size();
  std::size_t p1 = FirstDigit(first, 2, la);
  if (p1 == 0) p1 = std::max<std::size_t>(la, 2);
  const std::size_t p2 = FirstDigit(first, p1 + 1, la - 1);
  std::size_t q1 = FirstDigit(second, 2, lb);
  if (q1 == 0) q1 = std::max<std::size_t>(lb, 2);

  if (la <= lb) {  // a prefix before a home call: VK9/W1ABC -> VK9ABC
    return first + std::string(Trim(second.substr(std::min(q1, lb))));
  }
  if (lb == 1) {  // a new call area: W1ABC/4 -> W4ABC
    if (p1 < la) first[(p2 != 0 ? p2 : p1) - 1] = second.front();
    return first;
  }
  if (lb <= 4) {  // a prefix after a home call: W1ABC/VK9 -> VK9ABC
    return std::string(second) + std::string(Trim(std::string_view(first).substr(p1, 20)));
  }
  return normalised;
}

}  // namespace

std::string MatchingText(std::string_view typed) {
  std::string normalised = UpperCase(typed);
  for (const std::string_view marker : {"/QRP", "/LGT", "/MM"}) {
    if (const auto at = normalised.find(marker); at != std::string::npos) normalised.resize(at);
  }
  if (!Contains(normalised, "/")) return std::string(Trim(typed));
  return std::string(Trim(PortableRebuild(normalised)));
}

int MatchedRecord(const CountryList& list, std::string_view typed) {
  if (typed.empty()) return -1;
  const std::string matching = MatchingText(typed);
  int taken = -1;
  std::string_view key;  // the key last read; a short record reads none
  const int count = list.Count();
  for (int i = 0; i < count; ++i) {
    const std::string& record = list.Get(i);
    bool matched = false;
    bool exact = false;
    std::string_view prefix;
    // Short records are skipped unread (a short first record ends the scan).
    if (!IsShortRecord(record)) {
      key = FieldOf(record, RecordField::Key);
      // Both kinds of entry need a key that begins with the matching text; only then does the
      // exact flag decide between "begins with" and "equals".
      if (!matching.empty() && key.starts_with(matching)) {
        exact = FieldOf(record, RecordField::Exact) == "True";
        matched = !exact || key.size() == matching.size();
      }
      if (matched) {
        taken = i;
        prefix = FieldOf(record, RecordField::MainPrefix);
      }
    }
    if (key.empty() || (matched && (!prefix.empty() || exact))) break;
  }
  return taken;
}

LookupResult LookupCallsign(const CountryList& list, std::string_view typed,
                            char decimalSeparator) {
  LookupResult out;
  if (typed.empty()) {
    out.Result = ", Main Pfx: , Continent: ";
    return out;
  }
  std::string_view prefix;
  std::string_view country;
  std::string_view continent;
  std::string_view latField;
  std::string_view longField;
  if (const int taken = MatchedRecord(list, typed); taken >= 0) {
    const std::string& record = list.Get(taken);
    prefix = FieldOf(record, RecordField::MainPrefix);
    country = FieldOf(record, RecordField::Country);
    continent = FieldOf(record, RecordField::Continent);
    latField = FieldOf(record, RecordField::Lat);
    longField = FieldOf(record, RecordField::Long);
  }

  // Two readings: "." (the file's point) decides the position, the locale separator the grid.
  std::string lat(latField);
  std::string lon(longField);
  if (!country.empty() && Contains(lat, ".") && Contains(lon, ".")) {
    std::replace(lat.begin(), lat.end(), '.', decimalSeparator);
    std::replace(lon.begin(), lon.end(), '.', decimalSeparator);
    out.Long =
        platform::FormatNumber(-platform::ParseNumber(lon, decimalSeparator), decimalSeparator);
    out.Lat =
        platform::FormatNumber(platform::ParseNumber(lat, decimalSeparator), decimalSeparator);
  }

  out.Result.append(country).append(", Main Pfx: ").append(prefix);
  out.Result.append(", Continent: ").append(continent);
  const std::string_view separator(&decimalSeparator, 1);
  if (Contains(lat, separator) && Contains(lon, separator)) {
    out.Result += ", Approx Grid ";
    out.Result += LatLongToGrid(platform::ParseNumber(lat, decimalSeparator),
                                -platform::ParseNumber(lon, decimalSeparator));
  }
  return out;
}

}  // namespace corvane

// LookupCallsign: the input holds the typed text, ended by a backslash and one other byte, and
// then the list's lines, cut at LF.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "lookup/callsign_lookup.h"
#include "platform/error.h"

using namespace corvane;
using namespace corvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string typed = input.ConsumeRandomLengthString(64);
  CountryList list(Collation());
  for (std::string& line : SplitLines(input.ConsumeRemainingBytesAsString())) {
    list.Add(std::move(line));
  }
  CheckOrdered(list);

  MatchingText(typed);
  try {
    const LookupResult result = LookupCallsign(list, typed, '.');
    Check(result.Lat.empty() == result.Long.empty(), "latitude and longitude come together");
  } catch (const Error&) {
    // A matching entry whose position is no number.
  }
  return 0;
}

// LookupCallsign and Enter in the callsign box: the input holds the typed text, ended by a
// backslash and one other byte, and then the list's lines, cut at LF.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/error.h"
#include "fuzz_support.h"
#include "lookup/callsign_lookup.h"
#include "lookup/display.h"
#include "platform/numbers.h"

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
  std::optional<LookupResult> result;
  try {
    result = LookupCallsign(list, typed, '.');
  } catch (const Error&) {
    return 0;  // a matching entry whose position is no number
  }
  Check(result->Lat.empty() == result->Long.empty(), "latitude and longitude come together");
  // The position texts are numbers again: the bearing is computed from them.
  if (!result->Lat.empty()) {
    platform::ParseNumber(result->Lat, '.');
    platform::ParseNumber(result->Long, '.');
  }

  // Enter in the callsign box, with bearing and distance from a locator: no error now.
  LookupBoxes boxes;
  boxes.callsign = typed;
  boxes.myGrid = "JO62qm";
  boxes.myLat = "52.5";
  EnterLookup(list, boxes, '.');
  Check(boxes.callsign.empty(), "the callsign box ends empty");
  Check(boxes.bearing.empty() == result->Lat.empty(), "a position gives a bearing");
  Check(boxes.distance.empty() == result->Lat.empty(), "a position gives a distance");
  return 0;
}

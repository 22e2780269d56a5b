// CleanClusterLine and ParseSpot over any line: the cleaned line holds no control byte but tab,
// and a spot has a frequency in range and a call of a call's shape.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "station/band_plan.h"
#include "station/cluster_spot.h"

using namespace corvane;
using namespace corvane::station;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::string clean = CleanClusterLine(line);
  fuzz::Check(clean.size() <= size, "cleaning adds nothing");
  for (const char c : clean) {
    fuzz::Check(static_cast<unsigned char>(c) >= 32 || c == '\t', "no control byte but tab");
  }
  if (const auto spot = ParseSpot(clean)) {
    fuzz::Check(spot->Kilohertz >= 100 && spot->Kilohertz <= 300'000'000, "a frequency in range");
    fuzz::Check(LooksLikeCall(spot->Call), "a call's shape");
    fuzz::Check(spot->Time.empty() || spot->Time.size() == 4, "a time is HHMM");
    BandOf(spot->Kilohertz);
    ModeGroupInComment(spot->Comment);
    ModeGroupOfFrequency(spot->Kilohertz);
  }
  return 0;
}

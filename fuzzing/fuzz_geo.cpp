// GridToLatLong, BearingAndDistance and LatLongToGrid: the input holds the locator and the
// destination's latitude, each ended by a backslash and one other byte, and then its longitude.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/error.h"
#include "fuzz_support.h"
#include "geo/bearing.h"
#include "geo/locator.h"
#include "lookup/display.h"
#include "platform/numbers.h"

using namespace corvane;
using namespace corvane::fuzz;

namespace {

void CheckSquare(const std::string& square) {
  fuzz::Check(square.size() == 4 && square[0] >= 'A' && square[0] <= 'S' && square[1] >= 'A' &&
                  square[1] <= 'S' && square[2] >= '0' && square[2] <= '9' && square[3] >= '0' &&
                  square[3] <= '9',
              "a square lies between AA00 and SS99");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string grid = input.ConsumeRandomLengthString(16);
  const std::string lat = input.ConsumeRandomLengthString(40);
  const std::string lon = input.ConsumeRemainingBytesAsString();

  const GridPosition me = GridToLatLong(grid, '.');
  Check(me.HasTexts == (grid.size() >= 4), "a locator of four characters or more has texts");
  ConvertMyGrid(grid, '.');
  try {
    const BearingDistance path = BearingAndDistance(grid, lat, lon, '.');
    Check(path.Bearing >= 0 && path.Bearing <= 360, "the bearing lies between 0 and 360");
    Check(path.Distance >= 0 && path.Distance <= 20000, "the distance is at most half round");
    BearingText(path.Bearing, '.');
    DistanceText(path.Distance, '.');
    CheckSquare(LatLongToGrid(platform::ParseNumber(lat, '.'), platform::ParseNumber(lon, '.')));
  } catch (const Error&) {
    // A destination text that is no number.
  }
  return 0;
}

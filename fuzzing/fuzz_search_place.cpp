// SearchPlace: the input holds the searched text, ended by a backslash and one other byte, and
// then the list's lines, cut at LF.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "lookup/place_search.h"

using namespace corvane;
using namespace corvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string text = input.ConsumeRandomLengthString(64);
  CountryList list(Collation());
  for (std::string& line : SplitLines(input.ConsumeRemainingBytesAsString())) {
    list.Add(std::move(line));
  }
  const std::optional<std::string> found = SearchPlace(list, text);
  Check(!found || !text.empty(), "an empty text finds nothing");
  return 0;
}

// The include and exclude passes: the input holds the list file, the include file and the
// exclude file, in that order, the first two each ended by a backslash and one other byte.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

using namespace corvane;
using namespace corvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string listFile = WriteFile(kListFileName, input.ConsumeRandomLengthString());
  WriteFile(kIncludeFileName, input.ConsumeRandomLengthString());
  WriteFile(kExcludeFileName, input.ConsumeRemainingBytesAsString());

  CountryDataHost host;
  CountryData countryData(WorkFolder(), host, Collation());
  countryData.List().LoadFromFile(listFile);
  countryData.ApplyIncludeFile();
  CheckOrdered(countryData.List());
  countryData.ApplyExcludeFile();
  CheckOrdered(countryData.List());
  return 0;
}

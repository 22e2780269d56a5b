// Loading the list file "ctylist.txt": the input is the file.

#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

using namespace corvane;
using namespace corvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFile(kListFileName, {reinterpret_cast<const char*>(data), size});
  CountryList list(Collation());
  list.Add("stays out;");  // loading replaces what was there
  list.LoadFromFile(path);
  CheckOrdered(list);

  // Saving and loading again gives the same list.
  list.SaveToFile(path);
  CountryList reloaded(Collation());
  reloaded.LoadFromFile(path);
  Check(reloaded.Count() == list.Count(), "a saved list loads back whole");
  for (int i = 0; i < list.Count(); ++i) {
    Check(reloaded.Get(i) == list.Get(i), "a saved list loads back unchanged");
  }
  return 0;
}

// The conversion of the country file: the input is "cty.plist".

#include <cstddef>
#include <cstdint>

#include "base/error.h"
#include "fuzz_support.h"

using namespace corvane;
using namespace corvane::fuzz;

namespace {

// Every record is one line of at least seven fields, and the list file written holds exactly the
// list's entries.
void CheckRecords(const CountryList& list, const std::string& listFile) {
  for (int i = 0; i < list.Count(); ++i) {
    const std::string& record = list.Get(i);
    Check(record.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
          "a record holds no line end and no NUL");
    Check(std::count(record.begin(), record.end(), ';') >= 7, "a record has seven fields");
  }
  CountryList reloaded(fuzz::Collation());
  reloaded.LoadFromFile(listFile);
  Check(reloaded.Count() == list.Count(), "the list file holds every entry");
  for (int i = 0; i < list.Count(); ++i) {
    Check(reloaded.Get(i) == list.Get(i), "the list file holds the entries unchanged");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFile(kCountryFileName, {reinterpret_cast<const char*>(data), size});
  CountryDataHost host;
  CountryData countryData(WorkFolder(), host, Collation());
  RemoveFile(kListFileName);
  try {
    countryData.ConvertCountryFile();
  } catch (const Error&) {
    // A file that is cut off or no country file changes neither the list nor the list file.
    Check(countryData.List().Count() == 0, "a failed conversion keeps the list");
    Check(!std::filesystem::exists(WorkFolder() + kListFileName),
          "a failed conversion writes no list file");
    return 0;
  }
  CheckOrdered(countryData.List());
  CheckRecords(countryData.List(), WorkFolder() + kListFileName);
  return 0;
}

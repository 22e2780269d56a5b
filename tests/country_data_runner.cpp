// A run of the country data in its own process, for the tests of two runs in one folder:
//   corvane_country_data_runner FOLDER rebuild|refresh
// "refresh" converts as at a start whose remembered time differs. Prints the final count, or
// the error on standard error with exit status 1.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "base/error.h"
#include "countrydata/country_data.h"
#include "platform/collation.h"

namespace {

class SleepingHost : public corvane::CountryDataHost {
 public:
  void PauseAfterConversion(std::chrono::milliseconds duration) override {
    std::this_thread::sleep_for(duration);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER rebuild|refresh\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const std::string command = argv[2];
  const corvane::platform::Collator collator("");
  SleepingHost host;
  corvane::CountryData data(folder, host, collator);
  try {
    if (command == "rebuild") {
      data.RebuildCountryList();
    } else if (command == "refresh") {
      data.CreateCountryList();
      data.RefreshCountryList("a time that differs");
    } else {
      std::fprintf(stderr, "unknown command %s\n", command.c_str());
      return 2;
    }
  } catch (const corvane::Error& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  std::printf("%d\n", data.List().Count());
  return 0;
}

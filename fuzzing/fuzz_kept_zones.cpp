// The zones kept between runs: the input is the text of a kept copy after its three lines that
// name the country file. Whatever it holds, reading gives zones without a problem, only offsets
// the XML reader could give, and a copy that was read past is replaced by one that reads back
// the same: two reads in a row agree.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "countrydata/kept_zones.h"
#include "fuzz_support.h"

using namespace corvane;
using namespace corvane::fuzz;

namespace {

struct Kept {
  std::string plist;
  std::string cache;
  std::string copy;    // the kept copy's path
  std::string header;  // its first three lines
};

const Kept& Setup() {
  static const Kept kept = [] {
    Kept k;
    k.plist = WriteFile(
        "cty.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
        "<key>JA</key><dict><key>CQZone</key><integer>25</integer><key>ITUZone</key>"
        "<integer>45</integer><key>GMTOffset</key><real>9.0</real></dict>"
        "<key>VK9X</key><dict><key>GMTOffset</key><real>7.0</real></dict></dict></plist>");
    k.cache = WorkFolder() + "cache/";
    ReadCountryFileZonesKept(k.plist, k.cache);
    for (const auto& entry : std::filesystem::directory_iterator(k.cache)) {
      k.copy = entry.path().string();
    }
    std::ifstream copy(k.copy, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(copy)),
                           std::istreambuf_iterator<char>());
    std::size_t end = 0;
    for (int line = 0; line < 3; ++line) end = text.find('\n', end) + 1;
    k.header = text.substr(0, end);
    return k;
  }();
  return kept;
}

bool SameNumber(const std::optional<double>& a, const std::optional<double>& b) {
  return a.has_value() == b.has_value() &&
         (!a || std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b));
}

bool Same(const CountryFileZones& a, const CountryFileZones& b) {
  if (a.ByKey.size() != b.ByKey.size()) return false;
  for (const auto& [key, zones] : a.ByKey) {
    const auto other = b.ByKey.find(key);
    if (other == b.ByKey.end() || zones.CqZone != other->second.CqZone ||
        zones.ItuZone != other->second.ItuZone ||
        !SameNumber(zones.UtcOffset, other->second.UtcOffset)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Kept& kept = Setup();
  std::string text = kept.header;
  text.append(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream copy(kept.copy, std::ios::binary | std::ios::trunc);
    copy << text;
  }
  const CountryFileZones first = ReadCountryFileZonesKept(kept.plist, kept.cache);
  Check(first.Problem.empty(), "the country file is read without a problem");
  for (const auto& [key, zones] : first.ByKey) {
    Check(!zones.UtcOffset || std::abs(*zones.UtcOffset) <= 24, "offsets of at most a day");
  }
  const CountryFileZones second = ReadCountryFileZonesKept(kept.plist, kept.cache);
  Check(Same(first, second), "a copy read past is replaced by one that reads back the same");
  return 0;
}

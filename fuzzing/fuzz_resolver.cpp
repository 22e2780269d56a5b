// The whole-callsign resolver: the input holds calls cut at LF, ended by a backslash and one
// other byte, and then the list's lines, cut at LF. Each call's answer is the same from a
// resolver that answered other calls before it as from a fresh one; the list stays as it was.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/error.h"
#include "fuzz_support.h"
#include "geo/paths.h"
#include "lookup/resolver.h"

using namespace corvane;
using namespace corvane::fuzz;

namespace {

std::string Number(const std::optional<double>& value) {
  if (!value) return "-";
  char text[40];
  std::snprintf(text, sizeof text, "%a", *value);
  return text;
}

// Every field of the answer, or the error's text, in one text to compare.
std::string Describe(const Resolver& resolver, const std::string& call) {
  Resolution r;
  try {
    r = resolver.Resolve(call);
  } catch (const Error& error) {
    return std::string("error: ") + error.what();
  }
  Check(r.Lat.has_value() == r.Long.has_value(), "latitude and longitude come together");
  Check(r.Grid.empty() != r.Lat.has_value(), "a position gives a square");
  Check((r.Status == ResolutionStatus::Resolved) == !r.Key.empty(), "an entity has its key");
  Check((r.Status == ResolutionStatus::NotResolvable) == !r.Reason.empty(),
        "an unresolved call says why");
  if (r.Lat) PathsFrom("JO01", *r.Lat, *r.Long);
  return std::to_string(static_cast<int>(r.Status)) + "|" + r.Reason + "|" + r.Call + "|" + r.Key +
         "|" + (r.ExactEntry ? "E" : "") + "|" + r.Country + "|" + r.MainPrefix + "|" +
         (r.WaeOnly ? "W" : "") + "|" + r.Continent + "|" + Number(r.Lat) + "|" + Number(r.Long) +
         "|" + r.Grid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  std::vector<std::string> calls = SplitLines(input.ConsumeRandomLengthString(256));
  if (calls.size() > 16) calls.resize(16);
  CountryList list(Collation());
  for (std::string& line : SplitLines(input.ConsumeRemainingBytesAsString())) {
    list.Add(std::move(line));
  }
  std::vector<std::string> before;
  for (int i = 0; i < list.Count(); ++i) before.push_back(list.Get(i));

  const Resolver batch(list);
  std::vector<std::string> inBatch;
  for (const std::string& call : calls) inBatch.push_back(Describe(batch, call));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    Check(Describe(Resolver(list), calls[i]) == inBatch[i], "a call's answer is the same alone");
  }

  Check(list.Count() == static_cast<int>(before.size()), "the list keeps its entries");
  for (int i = 0; i < list.Count(); ++i) {
    Check(list.Get(i) == before[static_cast<std::size_t>(i)], "the list keeps its entries");
  }
  return 0;
}

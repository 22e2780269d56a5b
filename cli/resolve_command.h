#pragma once

// The records of corvane-cli resolve, apart from reading calls and writing them: what the command
// and the benchmarks share.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/record_output.h"
#include "lookup/resolver.h"

namespace corvane::cli {

// The columns of a resolve record, in order.
const std::vector<std::string>& ResolveColumns();

// The fields of each call's record, for one resolver, one operator's locator, one unit and one
// "now": the locator is read once, each UTC offset's local time written once.
class ResolveRecords {
 public:
  // `myGrid` empty or a well-formed locator; empty gives no bearings and distances.
  ResolveRecords(const Resolver& resolver, const std::string& myGrid, DistanceUnit unit,
                 std::chrono::sys_seconds now);

  // The fields of the call's record into `fields`, whose strings keep their capacity from call
  // to call. Throws Error as Resolver::Resolve does.
  void Fields(const std::string& call, std::vector<Field>& fields);

 private:
  const std::string& LocalTime(double utcOffsetHours);
  const Paths& PathsTo(double lat, double eastLong);

  const Resolver& resolver_;
  std::optional<PathFinder> finder_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, Paths> paths_;  // by the position's bits
  DistanceUnit unit_;
  std::chrono::sys_seconds now_;
  std::vector<std::pair<double, std::string>> localTimes_;  // by UTC offset, as met
};

}  // namespace corvane::cli

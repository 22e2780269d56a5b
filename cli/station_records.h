#pragma once

// What spots and wsjtx write beside each spotted or decoded call: the entity, its DXCC number,
// continent and zones, the bearing and distance from the operator's locator, and whether the
// entity is new to the operator's log; as the last columns of a record and as the note that
// ends a line of text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/record_output.h"
#include "geo/paths.h"
#include "lookup/resolver.h"
#include "station/band_plan.h"
#include "station/worked.h"

namespace corvane::cli {

// The columns of a command's record: its own first, then those that StationRecords fills, from
// "status" to "error".
std::vector<std::string> WithStationColumns(std::vector<std::string> own);

class StationRecords {
 public:
  // `myGrid` empty or a well-formed locator; `worked` null without a log, which leaves the
  // new-one columns empty.
  StationRecords(const Resolver& resolver, const std::string& myGrid, DistanceUnit unit,
                 const station::Worked* worked);

  // Resolves the call (empty: no call) and appends the station columns to `fields`. For a call
  // that Resolver::Resolve throws Error on, appends those of an error record instead ("error" as
  // the status, the message as the error) and gives the message.
  std::optional<std::string> Append(std::string_view call, std::optional<std::string_view> band,
                                    std::optional<station::ModeGroup> group,
                                    std::vector<Field>& fields) const;

  // The same as a note for people: "[Japan, DXCC 339, AS, CQ 25, ITU 45, bearing 33, 9506 km,
  // new band]", numbers with the decimal separator of the locale.
  std::string Note(const std::vector<Field>& fields, std::size_t first) const;

 private:
  const Resolver& resolver_;
  std::optional<PathFinder> finder_;
  DistanceUnit unit_;
  const station::Worked* worked_;
};

// What the ADIF log at `path` has worked, each QSO's CALL resolved by `resolver`. Throws Error
// naming the log for one that cannot be read or is damaged ("log.adi: QSO 3, byte offset 42:
// ...").
station::Worked ReadWorked(const std::string& path, const Resolver& resolver);

}  // namespace corvane::cli

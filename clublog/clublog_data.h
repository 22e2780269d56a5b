#pragma once

// Club Log's country data ("cty.xml"): entities, exceptions by whole call, prefixes, invalid
// operations and zone exceptions, each valid from an optional start to an optional end.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::clublog {

// A moment as seconds since 1970-01-01 00:00:00 UTC.
using Time = std::int64_t;
inline constexpr Time kNoStart = std::numeric_limits<Time>::min();
inline constexpr Time kNoEnd = std::numeric_limits<Time>::max();

// From an optional start to an optional end, both included.
struct Period {
  Time Start = kNoStart;
  Time End = kNoEnd;
  bool Holds(Time when) const { return Start <= when && when <= End; }
};

// An entity, or what an exception or a prefix says of a call: a field the file leaves out stays
// empty (an exception or a prefix then takes it from its entity).
struct Place {
  int Adif = 0;      // the ADIF DXCC entity code; 0 for none
  std::string Name;  // the entity's name, as the file writes it
  std::optional<int> CqZone;
  std::string Continent;
  std::optional<double> Lat;   // degrees, north positive
  std::optional<double> Long;  // degrees, east positive
  Period When;
};

struct Entity : Place {
  std::string Prefix;
  bool Deleted = false;
};

// An exception (Call is a whole call) or a prefix (Call is the prefix).
struct CallRecord : Place {
  std::string Call;
};

struct InvalidOperation {
  std::string Call;
  Period When;
};

struct ZoneException {
  std::string Call;
  int Zone = 0;
  Period When;
};

struct ClubLogData {
  std::string Date;  // the file's own date, as written
  std::vector<Entity> Entities;
  std::vector<CallRecord> Exceptions;
  std::vector<CallRecord> Prefixes;
  std::vector<InvalidOperation> Invalid;
  std::vector<ZoneException> ZoneExceptions;
  // Empty when the file was read; otherwise why it was not, and the rest is empty.
  std::string Problem;
};

// An ISO 8601 date and time with its offset, as the file writes them
// ("1976-01-01T00:00:00+00:00", "...Z", "...+0100"; seconds may carry a fraction, which is
// dropped); empty for any other text.
std::optional<Time> ParseFileTime(std::string_view text);

// A moment typed by the operator: "YYYY-MM-DD", "YYYYMMDD", or "YYYY-MM-DDTHH:MM[:SS][Z]", in
// UTC; empty for any other text or a day that does not exist.
std::optional<Time> ParseWhen(std::string_view text);

// A QSO's moment from ADIF's QSO_DATE ("YYYYMMDD") and TIME_ON ("HHMM" or "HHMMSS", empty for
// the day's start); empty when either is malformed.
std::optional<Time> QsoTime(std::string_view date, std::string_view time);

// "1976-01-01T00:00:00Z".
std::string FormatTime(Time when);

}  // namespace corvane::clublog

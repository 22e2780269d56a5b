#pragma once

// Club Log's country data ("cty.xml"): entities, exceptions by whole call, prefixes, invalid
// operations and zone exceptions, each valid from an optional start to an optional end.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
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

// Where the records' texts are kept: in blocks that never move, so that the records' views into
// them stay valid as long as the data do, moved or not. A copy of the data would view the
// original's blocks: the data cannot be copied.
class TextStore {
 public:
  // Keeps a copy of `text`; its view.
  std::string_view Keep(std::string_view text) {
    if (text.size() > free_) {
      const std::size_t size = std::max(kBlockSize, text.size());
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
      next_ = blocks_.back().get();
      free_ = size;
    }
    if (text.empty()) return {};
    std::memcpy(next_, text.data(), text.size());
    const std::string_view kept(next_, text.size());
    next_ += text.size();
    free_ -= text.size();
    return kept;
  }
  // Keeps a block whose texts the records view where they stand (a kept copy read whole).
  void Take(std::unique_ptr<char[]> block) { blocks_.push_back(std::move(block)); }

 private:
  static constexpr std::size_t kBlockSize = std::size_t{64} << 10;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;  // where Keep writes next, with free_ bytes left there
  std::size_t free_ = 0;
};

// An entity, or what an exception or a prefix says of a call: a field the file leaves out stays
// empty (an exception or a prefix then takes it from its entity). Texts are views into the
// data's Texts.
struct Place {
  int Adif = 0;           // the ADIF DXCC entity code; 0 for none
  std::string_view Name;  // the entity's name, as the file writes it
  std::optional<int> CqZone;
  std::string_view Continent;
  std::optional<double> Lat;   // degrees, north positive
  std::optional<double> Long;  // degrees, east positive
  Period When;
};

struct Entity : Place {
  std::string_view Prefix;
  bool Deleted = false;
};

// An exception (Call is a whole call) or a prefix (Call is the prefix).
struct CallRecord : Place {
  std::string_view Call;
};

struct InvalidOperation {
  std::string_view Call;
  Period When;
};

struct ZoneException {
  std::string_view Call;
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
  TextStore Texts;  // what the records' texts view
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

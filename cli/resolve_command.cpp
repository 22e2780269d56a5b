// corvane-cli resolve: whole callsigns, as loggers resolve them, one record per call.

#include "cli/resolve_command.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "cli/command_line.h"
#include "cli/context.h"
#include "cli/line_batches.h"
#include "cli/record_output.h"
#include "countrydata/country_data.h"
#include "countrydata/country_file_zones.h"
#include "countrydata/text.h"
#include "geo/local_time.h"
#include "geo/sun.h"
#include "lookup/resolver.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace corvane::cli {

namespace {

// Runs the resolve command and formats its records. AddResolveCommand binds the options to a
// shared ResolveOptions, and Resolve, run as the command, reads the data, writes the header and
// hands arguments or input lines to LineBatches. Each lane answers through a ResolveLane of its
// own, whose ResolveRecords matches a call and writes three head columns followed by
// ready-formatted text for the others. That text is cached per entry or Club Log match, so the
// costly sun, path and number work is done once and later calls reuse it. The caches have no
// locks: a ResolveRecords belongs to one lane only.
constexpr const char* kUsageText =
    R"(Usage: corvane-cli resolve [--dir DIR] [--grid LOC] [--units km|mi|nmi]
                           [--format text|tsv|csv|json] [--header] [--date WHEN]
                           [CALL ...]
      Resolves each whole CALL, or each line of standard input when no CALL is given (with a
      prompt on a terminal), as loggers do: DL1ABC/P, VK9/W1ABC, KH6/W1ABC/M, VE1ABC/VP9.
      Reads DIR/ctylist.txt, and the zones and UTC offsets from DIR/cty.plist, which it
      keeps in the user's cache folder for later runs; writes nothing in DIR. Every call
      gives exactly one record, in input order, also one that cannot be resolved (an empty
      entity and the reason) and one that fails (the error, which also goes to standard
      error, and exit status 1 at the end).
      When DIR holds Club Log's cty.xml (or cty.xml.gz), its data decide the entity, dxcc,
      CQ zone, continent and position at the call's date, in Club Log's order: invalid
      operations, /MM and /AM, exceptions, prefixes, zone exceptions; the ITU zone and UTC
      offset come from the country file's entity of the same DXCC code. A call may carry
      its own date after it, separated by blanks or a tab ("KC6MM 1990-10-12").
        --dir DIR      the working folder; by default the current folder
        --date WHEN    the date of calls without their own: YYYY-MM-DD, YYYYMMDD or
                       YYYY-MM-DDTHH:MM[:SS][Z], in UTC; by default now. Sunrise and sunset are
                       those of its day
)";
constexpr const char* kColumnsText =
    R"(      Columns: call, status (resolved, maritime mobile, aeronautical mobile, not
      resolvable, invalid operation, error), reason, entity, main_prefix, wae_only, continent, cq_zone,
      itu_zone, utc_offset (hours), local_time (now, there), lat, long (north and east
      positive), grid, short_bearing, short_distance, long_bearing, long_distance, error,
      dxcc (the ADIF DXCC entity code; for a WAE-only entity its DXCC parent's, Sicily
      248), dxcc_entity (that DXCC entity's name). An entity that the DXCC table lacks has
      an empty dxcc, and a warning on standard error names it once;
      source (clublog when Club Log's cty.xml answered, else countryfile).
      sunrise, sunset (there), my_sunrise, my_sunset (at the centre of your square): UTC
      HH:MM on the day of --date, or "polar day" or "polar night"; grey_line: whether the
      sun is now within 6 degrees of the horizon there or at your square.
      The rules, in order: the call is upper-cased and trimmed; an exact-callsign entry
      matches only the whole call; after a "/", P, M, PM, QRP, QRPP, QRO, LGT, A, B, LH,
      J, BCN and YOTA are dropped, MM and AM mean maritime and aeronautical mobile (no
      entity), and a single digit replaces the call-area digit (W1ABC/4 is W4ABC); then an
      exact-callsign entry of the call without those parts; of a compound call
      (VK9/W1ABC, W1ABC/VK9) the shortest part that resolves as a prefix gives the entity,
      the first of parts equally long; otherwise the longest prefix key that the call
      begins with. A KG4 call with a two-letter suffix is Guantanamo Bay, any other KG4
      call the United States.
)";

// The names of the columns, in the order of ResolveColumn.
constexpr std::array<std::string_view, Index(ResolveColumn::Count)> kColumnNames = {
    "call",       "status",    "reason",        "entity",         "main_prefix",  "wae_only",
    "continent",  "cq_zone",   "itu_zone",      "utc_offset",     "local_time",   "lat",
    "long",       "grid",      "short_bearing", "short_distance", "long_bearing", "long_distance",
    "error",      "dxcc",      "dxcc_entity",   "source",         "sunrise",      "sunset",
    "my_sunrise", "my_sunset", "grey_line"};
// A list with too few names still compiles and leaves the last elements empty, so an empty last
// name shows that one is lacking; too many names do not compile. The order of the names is not
// checked here and has to follow the enum by hand.
static_assert(!kColumnNames.back().empty(), "a name for every column");

// The values of one command line, filled by the parser through references to these members. The
// initial values are what holds when an option is not given; an empty `calls` makes Resolve read
// standard input.
struct ResolveOptions {
  std::optional<std::string> dir;
  std::optional<std::string> grid;
  std::string units = "km";
  std::string format = "text";
  bool header = false;
  std::optional<std::string> date;
  std::vector<std::string> calls;
};

// What the forms of a date are, for messages.
constexpr const char* kDateForms = "YYYY-MM-DD, YYYYMMDD or YYYY-MM-DDTHH:MM[:SS][Z]";

// A line's call and its own date, if any: the last word after blanks or a tab, when it starts
// with four digits as a year does; the line as it is otherwise. Views into `line`.
std::pair<std::string_view, std::string_view> CallAndDate(std::string_view line) {
  // Only blanks and tabs separate words here; any other character, control characters included,
  // belongs to a word.
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t end = line.size();  // after the last word
  while (end > 0 && blank(line[end - 1])) --end;
  // A line of nothing but blanks has no last word and goes on unchanged, without a date.
  if (end == 0) return {line, {}};
  std::size_t start = end;  // of the last word
  while (start > 0 && !blank(line[start - 1])) --start;
  if (start <= 1) return {line, {}};  // no blank before it, or only the line's first character
  const std::string_view word = line.substr(start, end - start);
  // Four leading digits are enough to take the word as a date, even one that ParseWhen then
  // refuses: a mistyped date is reported as such instead of being resolved as part of the call.
  // "W1ABC P" stays one text.
  if (word.size() < 4 || !std::all_of(word.begin(), word.begin() + 4, IsDigit)) return {line, {}};
  // Drops all the blanks between call and date. For "W1ABC  1990-10-12" the word starts at 7,
  // callEnd goes from 6 to 5, and the call is "W1ABC".
  std::size_t callEnd = start - 1;
  while (callEnd > 0 && blank(line[callEnd - 1])) --callEnd;
  return {line.substr(0, callEnd), word};
}

// An absent value becomes the empty field, which is null in JSON, and so stays distinct from a
// real 0. The cast picks the whole-number alternative of Field.
Field Optional(const std::optional<int>& value) {
  return value ? Field(static_cast<long long>(*value)) : Field();
}
// The same for numbers with a fraction, such as offsets and coordinates: 0.0 is a value and is
// written, an absent one is not.
Field Optional(const std::optional<double>& value) { return value ? Field(*value) : Field(); }

// The records that one lane of LineBatches writes, with a writer of their own; whether any
// of them failed. The first lane resolves with the context's resolver; each other lane, on a
// thread of its own, with a resolver of its own over the same data, as a resolver fills its
// caches as calls need them.
struct ResolveLane {
  // `textSeparator` the decimal separator of the text format, as RecordWriter takes it.
  ResolveLane(const RecordContext& context, char textSeparator, std::size_t number,
              LineBatches::Lane& own, std::chrono::sys_seconds now, clublog::Time defaultWhen)
      : lane(own),
        writer(own.Out(), context.format, ResolveColumns(), false, textSeparator),
        dated(number == 0
                  ? std::nullopt
                  : std::make_optional<clublog::DatedResolver>(context.resolver, &context.clubLog)),
        records(dated ? *dated : context.dated, context.myGrid, context.unit, now, writer,
                std::chrono::floor<std::chrono::days>(
                    std::chrono::sys_seconds(std::chrono::seconds(defaultWhen)))) {
    // One warning per entity in the whole run: LineBatches leaves out the repeats.
    records.SendWarningsTo([&own](const std::string& message) { own.Report(message, true); });
  }

  // The order of the members matters: `records` keeps references to `writer` and to the resolver
  // in `dated`, so both must be built before it and destroyed after it. For the same reason a lane
  // must not be moved or copied once made, which is why Resolve holds it by pointer.
  LineBatches::Lane& lane;
  RecordWriter writer;
  // Empty in the first lane, whose records use the context's resolver instead; every other lane
  // fills it before `records` is built.
  std::optional<clublog::DatedResolver> dated;
  ResolveRecords records;
  // Set by this lane's own failures and read by Resolve only after all the calls are answered.
  bool failed = false;
};

// Fixes everything that the lanes share (the context, the moment, the default date, the decimal
// separator) before the first call is answered, so that all records of a run agree whichever lane
// writes them. Returns kFailure when at least one call failed, although the others still have
// their records.
int Resolve(const ResolveOptions& options) {
  RecordContext context(options.dir, options.grid, options.units, options.format);
  // Someone at a terminal sees each record at once; for files and pipes the records go out in
  // large writes, one system call per record costing more than the call.
  const bool prompt = options.calls.empty() && platform::StandardInputIsTerminal();
  const bool eachAtOnce = prompt || platform::StandardOutputIsTerminal();
  if (!eachAtOnce) {
    // Static: standard output is flushed after the program's own objects are gone.
    static char outputBuffer[std::size_t{1} << 20];
    // The buffer of a C stream may only be set before the stream is used, so this has to stay
    // ahead of the header that StartWriting writes.
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  }
  // The lanes' own writers are made without a header, so that it stands once at the start and not
  // again with each lane's first record.
  context.StartWriting(std::cout, ResolveColumns(), options.header);  // the header, if any
  // The clock is read once, in whole seconds: local times and grey lines of a long run all refer
  // to the same moment.
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  // The option's check has already refused a text that ParseWhen cannot read, so the fallback 0 is
  // not reached from the command line.
  const clublog::Time defaultWhen =
      options.date ? clublog::ParseWhen(*options.date).value_or(0) : now.time_since_epoch().count();

  auto fail = [&](ResolveLane& lane, const std::string& call, const std::string& error) {
    // One record per call always: the call, "error" and the error's text.
    lane.writer.Write(
        ErrorRecord({call}, Index(ResolveColumn::Status), Index(ResolveColumn::Error), error));
    // The record tells the reader of the output; this tells standard error, naming the list file
    // and the call.
    lane.lane.Report(context.listFile + ": call '" + call + "': " + error);
    lane.failed = true;
  };
  // Gives one record on each way out: an over-long line and an unreadable date are answered by
  // `fail` and return before the resolver sees them.
  auto answer = [&](ResolveLane& lane, const LineBatches::Line& line) {
    if (line.tooLong) {
      fail(lane, line.text, "the line is longer than " + std::to_string(kMaxLineLength) + " bytes");
      return;
    }
    // Both are views into line.text, so they hold only while this line is being answered; `fail`
    // gets copies.
    const auto [call, date] = CallAndDate(line.text);
    std::optional<clublog::Time> when;
    if (!date.empty()) {
      when = clublog::ParseWhen(date);
      if (!when) {
        fail(lane, std::string(call), "'" + std::string(date) + "' is no date: " + kDateForms);
        return;
      }
    }
    // ResolveRecords::Write throws before it writes anything, so the error record replaces the
    // call's record and never follows half of one. Only Error is caught: any other exception is
    // not tied to a single call and leaves this function.
    try {
      lane.records.Write(call, when ? *when : defaultWhen);
    } catch (const Error& error) {
      fail(lane, std::string(call), error.what());
    }
  };

  // Each lane made on its own thread when it first answers: a lane of a run of a few lines never.
  std::vector<std::unique_ptr<ResolveLane>> lanes(LineBatches::LanesOfThisMachine());
  const char textSeparator = platform::DecimalSeparator();  // read here: it reads the settings
  // The function refers to `batches` while it is being constructed, so it may run only after that,
  // from AnswerInput or AnswerBatch. `lanes` is declared before and therefore outlives `batches`,
  // whose function uses it.
  LineBatches batches(lanes.size(), eachAtOnce,
                      [&](std::size_t lane, const LineBatches::Line& line) {
                        // A lane fills and reads only the slot of its own number, and the vector
                        // keeps its size, so no two threads touch the same pointer.
                        if (!lanes[lane]) {
                          lanes[lane] = std::make_unique<ResolveLane>(
                              context, textSeparator, lane, batches.LaneAt(lane), now, defaultWhen);
                        }
                        answer(*lanes[lane], line);
                      });
  if (options.calls.empty()) {
    batches.AnswerInput(prompt ? "callsign> " : "", kMaxLineLength);
  } else {
    // Calls from the command line take the same way as input lines, as one batch. They are marked
    // as not too long: the length limit is applied to standard input only.
    std::vector<LineBatches::Line> calls;
    for (const std::string& call : options.calls) calls.push_back({call, false});
    batches.AnswerBatch(calls, calls.size());
  }
  // Slots of lanes that never answered are still null and count as not failed.
  const bool failed =
      std::any_of(lanes.begin(), lanes.end(),
                  [](const std::unique_ptr<ResolveLane>& lane) { return lane && lane->failed; });
  return failed ? kFailure : kSuccess;
}

}  // namespace

// Built at the first call and kept for the whole program, so the returned reference stays valid;
// the initialisation of a static local is done once even when several lanes ask at the same time.
const std::vector<std::string>& ResolveColumns() {
  static const std::vector<std::string> columns(kColumnNames.begin(), kColumnNames.end());
  return columns;
}

// `finder_` and `mine_` are set together or not at all, so later code may test either for "the
// operator's place is known". The resolver and the writer are kept by reference and must outlive
// this object.
ResolveRecords::ResolveRecords(const Resolver& resolver, const std::string& myGrid,
                               DistanceUnit unit, std::chrono::sys_seconds now,
                               RecordWriter& writer,
                               std::optional<std::chrono::year_month_day> sunDay)
    : resolver_(resolver),
      writer_(writer),
      sunDay_(sunDay.value_or(std::chrono::floor<std::chrono::days>(now))),
      unit_(unit),
      now_(now),
      warn_(ReportError) {
  if (const auto mine = Locator::Parse(myGrid)) {
    finder_.emplace(*mine);
    mine_ = mine->Centre();
    const SunTimes times = SunTimesOn(sunDay_, mine_->Lat, mine_->Long);
    mySunrise_ = FormatSunrise(times);
    mySunset_ = FormatSunset(times);
  }
}

// `dated_` stays null when there are no Club Log data, and Write then takes the country file's
// way. When it is set, it points to the caller's object, which must live as long as this one.
ResolveRecords::ResolveRecords(const clublog::DatedResolver& dated, const std::string& myGrid,
                               DistanceUnit unit, std::chrono::sys_seconds now,
                               RecordWriter& writer,
                               std::optional<std::chrono::year_month_day> sunDay)
    : ResolveRecords(dated.CountryFile(), myGrid, unit, now, writer, sunDay) {
  if (dated.HasClubLog()) dated_ = &dated;
}

// Replaces the receiver for warnings still to come. An entity already warned of is not reported
// again to the new one.
void ResolveRecords::SendWarningsTo(std::function<void(const std::string& message)> warn) {
  warn_ = std::move(warn);
}

const std::string& ResolveRecords::LocalTime(double utcOffsetHours) {
  // A run meets a few dozen offsets.
  for (const auto& [offset, text] : localTimes_) {
    // Exact comparison is enough: a miss would only add another entry with its own text.
    if (offset == utcOffsetHours) return text;
  }
  // Adding may move the stored strings, so a reference returned earlier holds only until the next
  // new offset. Fields copies the text at once.
  localTimes_.emplace_back(utcOffsetHours, FormatLocalTime(LocalTimeAt(now_, utcOffsetHours)));
  return localTimes_.back().second;
}

// Needs `finder_`, so callers check first that the operator's locator is known.
const Paths& ResolveRecords::PathsTo(double lat, double eastLong) {
  // Calls share the positions of a few thousand entries, and a path costs more than a look-up.
  const auto key =
      std::make_pair(std::bit_cast<std::uint64_t>(lat), std::bit_cast<std::uint64_t>(eastLong));
  // The path is worked out only after a failed search. References into a std::map survive later
  // insertions, so the result stays valid as long as this object.
  auto found = paths_.find(key);
  if (found == paths_.end()) found = paths_.emplace(key, finder_->From(lat, eastLong)).first;
  return found->second;
}

// Matches the call, fetches the text of the columns from the entity on, and writes it after call,
// status and reason. `rest` is a view into this object's stored text, so it must be written before
// another call's columns are added. Only a resolved call has an entry to describe; every other
// status gets the empty columns.
void ResolveRecords::Write(std::string_view call, std::optional<clublog::Time> when) {
  if (dated_ != nullptr) {
    clublog::DatedResolver::Match match =
        dated_->Find(call, when.value_or(now_.time_since_epoch().count()));
    const Resolution& r = match.Result;
    const std::string_view rest = r.Status == ResolutionStatus::Resolved
                                      ? DatedColumns(match)
                                      : std::string_view(NoEntityColumns(r.FromClubLog));
    writer_.WriteTexts({call, StatusText(r.Status), r.Reason}, rest);
    return;
  }
  // The country file's match takes no date, so `when` has no effect on this way.
  Resolution r = resolver_.Match(call);
  const std::string_view rest = r.Status == ResolutionStatus::Resolved
                                    ? EntryColumns(r)
                                    : std::string_view(NoEntityColumns(false));
  writer_.WriteTexts({call, StatusText(r.Status), r.Reason}, rest);
}

// Such records differ only in their first three columns and in the source, so two texts serve them
// all, each formatted at first need.
const std::string& ResolveRecords::NoEntityColumns(bool fromClubLog) {
  std::optional<std::string>& columns = noEntity_[fromClubLog ? 1 : 0];
  if (!columns) {
    using enum ResolveColumn;
    std::vector<Field> fields(Index(Count));
    fields[Index(Source)] = std::string(fromClubLog ? "clublog" : "countryfile");
    // Starting at the entity leaves out call, status and reason, which Write puts in front for
    // each call.
    columns = writer_.Rest(fields, Index(Entity));
  }
  return *columns;
}

// Expects a resolution that Describe has completed. The place is kept as start and size, not as a
// view, because the text may move when it grows: with 300 bytes stored, 120 new ones give the span
// (300, 120), which still holds at any later length.
ResolveRecords::Span ResolveRecords::KeepColumns(const Resolution& r) {
  Fields(r, fields_);
  const std::string columns = writer_.Rest(fields_, Index(ResolveColumn::Entity));
  const Span span(entryColumns_.size(), columns.size());
  entryColumns_ += columns;
  return span;
}

// The view is valid until KeepColumns next appends to the text.
std::string_view ResolveRecords::KeptColumns(Span span) const {
  return std::string_view(entryColumns_).substr(span.first, span.second);
}

// Two caches in a row lead to one span. If two exceptions share an entity key, the first formats
// the columns, the second finds them by that key and only adds its own match key, and later calls
// of either stop at the first search.
std::string_view ResolveRecords::DatedColumns(clublog::DatedResolver::Match& match) {
  // Calls of the same record, zone exception and entry share their columns: found by that first,
  // which costs less than the entity's key, and by the entity's key when first met.
  auto byMatch = matchSpans_.find(match.Key);
  if (byMatch == matchSpans_.end()) {
    const clublog::DatedResolver::EntityKey key = dated_->KeyOf(match);
    auto found = datedSpans_.find(key);
    if (found == datedSpans_.end()) {
      // Describing and formatting are needed only for a new entity key; `match` is not const
      // because this completes its result.
      dated_->Describe(match);
      found = datedSpans_.emplace(key, KeepColumns(match.Result)).first;
    }
    byMatch = matchSpans_.emplace(match.Key, found->second).first;
  }
  return KeptColumns(byMatch->second);
}

// Works like DatedColumns but needs one cache only, indexed by entry number. An entry number
// outside 0 to EntryCount() - 1 makes `at` throw std::out_of_range.
std::string_view ResolveRecords::EntryColumns(Resolution& r) {
  // Each entry's columns are the same for every call it answers in a run, and formatting them
  // costs more than resolving the call.
  if (entrySpans_.empty()) entrySpans_.resize(static_cast<std::size_t>(resolver_.EntryCount()));
  auto& span = entrySpans_.at(static_cast<std::size_t>(r.Entry));
  if (!span) {
    // The match alone lacks the details that the columns need; they are filled in here, once per
    // entry, and must be there before r.Dxcc is tested.
    resolver_.Describe(r);
    // The set is keyed by the entity's name, not the entry: if three entries belong to one entity
    // without a code, only the first insertion succeeds and one warning goes out.
    if (!r.Dxcc && withoutDxcc_.insert(r.Country).second) {
      warn_("warning: the DXCC table has no entity '" + r.Country + "': its dxcc is empty");
    }
    // `span` refers to an element of entrySpans_, which KeepColumns does not touch; it appends to
    // entryColumns_ alone.
    span = KeepColumns(r);
  }
  return KeptColumns(*span);
}

// `fields` still holds the values of the entry formatted before, so each column from the entity on
// must be set or emptied on every path; a column left out would show the previous entry's value.
// Call, status and reason are not touched, as KeepColumns does not format them.
void ResolveRecords::Fields(const Resolution& r, std::vector<Field>& fields) {
  using enum ResolveColumn;
  // Sun times, grey line and paths need both coordinates, and paths the operator's locator as
  // well.
  const bool withSun = r.Lat && r.Long;
  const bool withPaths = withSun && finder_;
  fields.resize(Index(Count));
  SetText(fields[Index(Entity)], r.Country);
  SetText(fields[Index(MainPrefix)], r.MainPrefix);
  fields[Index(WaeOnly)] = r.WaeOnly;
  SetText(fields[Index(Continent)], r.Continent);
  fields[Index(CqZone)] = Optional(r.CqZone);
  fields[Index(ItuZone)] = Optional(r.ItuZone);
  fields[Index(UtcOffset)] = Optional(r.UtcOffset);
  if (r.UtcOffset) {
    // The `this->` is needed: `using enum` brings in the column LocalTime, which hides the method
    // of that name.
    SetText(fields[Index(LocalTime)], this->LocalTime(*r.UtcOffset));
  } else {
    fields[Index(LocalTime)] = Field();
  }
  fields[Index(Lat)] = Optional(r.Lat);
  fields[Index(Long)] = Optional(r.Long);
  SetText(fields[Index(Grid)], r.Grid);
  if (withPaths) {
    const Paths& path = PathsTo(*r.Lat, *r.Long);
    const DistanceUnit unit = unit_;
    // Converts first and rounds after, to whole units: 1000 km is about 621.37 miles and is
    // written as 621.
    auto distance = [unit](double km) { return std::round(ConvertDistance(km, unit)); };
    fields[Index(ShortBearing)] = path.ShortBearing;
    fields[Index(ShortDistance)] = distance(path.ShortDistance);
    fields[Index(LongBearing)] = path.LongBearing;
    fields[Index(LongDistance)] = distance(path.LongDistance);
  } else {
    for (const ResolveColumn column : {ShortBearing, ShortDistance, LongBearing, LongDistance})
      fields[Index(column)] = Field();
  }
  fields[Index(Error)] = Field();
  fields[Index(Dxcc)] = Optional(r.Dxcc);
  SetText(fields[Index(DxccEntity)], r.DxccEntity);
  SetText(fields[Index(Source)], r.FromClubLog ? "clublog" : "countryfile");
  if (withSun) {
    // Worked out only when the entry first answers: once per entry and run.
    const SunTimes times = SunTimesOn(sunDay_, *r.Lat, *r.Long);
    SetText(fields[Index(Sunrise)], FormatSunrise(times));
    SetText(fields[Index(Sunset)], FormatSunset(times));
    // True when either end lies in the grey line; without a locator only the entry's position
    // counts. This goes by `now_`, while sunrise and sunset go by `sunDay_`.
    fields[Index(GreyLine)] =
        InGreyLine(now_, *r.Lat, *r.Long) || (mine_ && InGreyLine(now_, mine_->Lat, mine_->Long));
  } else {
    for (const ResolveColumn column : {Sunrise, Sunset, GreyLine}) fields[Index(column)] = Field();
  }
  // The operator's own times are the same for every entry, but are left empty together with the
  // entry's when that has no position.
  if (withSun && mine_) {
    SetText(fields[Index(MySunrise)], mySunrise_);
    SetText(fields[Index(MySunset)], mySunset_);
  } else {
    fields[Index(MySunrise)] = Field();
    fields[Index(MySunset)] = Field();
  }
}

void AddResolveCommand(Commands& commands) {
  // Shared, because the parser writes into these members and the command reads them after this
  // function has returned; the copy of the pointer in the command's function keeps them alive.
  auto options = std::make_shared<ResolveOptions>();
  CLI::App& command =
      commands.Add("resolve", "resolves whole callsigns as loggers do, one record per call",
                   std::string(kUsageText) + kRecordOptionsHelp + kColumnsText,
                   [options] { return Resolve(*options); });
  AddDirOption(command, options->dir);
  AddRecordOptions(command, options->grid, options->units, options->format, options->header);
  // Checked while the command line is parsed, so a bad date is refused before any data are read.
  // An empty text from a validator means that the value is accepted.
  command
      .add_option("--date", options->date,
                  std::string("the date of calls without their own: ") + kDateForms)
      ->check(CLI::Validator(
          [](const std::string& text) {
            return clublog::ParseWhen(text) ? std::string()
                                            : "'" + text + "' is no date: " + kDateForms;
          },
          "WHEN", "date"));
  // Takes the arguments that belong to no option, each as one line: a call with its date has to be
  // quoted in the shell to arrive as one.
  command.add_option("CALL", options->calls, "whole callsigns");
}

}  // namespace corvane::cli

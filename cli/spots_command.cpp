// corvane-cli spots: the lines that a DX cluster sends, read from standard input, with each
// spot's entity beside it.

#include "cli/spots_command.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/context.h"
#include "cli/record_output.h"
#include "cli/station_records.h"
#include "station/band_plan.h"
#include "station/cluster_spot.h"
#include "station/worked.h"

namespace corvane::cli {

namespace {

constexpr const char* kUsageText =
    R"(Usage: corvane-cli spots [--dir DIR] [--grid LOC] [--units km|mi|nmi] [--log LOG.adi]
                         [--format text|tsv|csv|json] [--header]
      Reads the lines of a DX cluster on standard input, as a telnet client shows them
      (nc cluster.example.org 7300 | corvane-cli spots), and writes each spot with the
      entity of the spotted call, its DXCC number, continent, zones, bearing and distance.
      Spots: "DX de SPOTTER: FREQ CALL COMMENT HHMMZ", also with a locator after the time,
      and the "FREQ CALL DD-Mon-YYYY HHMMZ COMMENT <SPOTTER>" lines of a listing of past
      spots. In text every line is written: a spot with a note after it, any other line
      (announcements, WWV and WCY, talk) unchanged; tsv, csv and json write one record per
      spot, in input order, and nothing for other lines. The bell, ANSI escape sequences
      and other control bytes are taken out of spots. A line over 4096 bytes is no spot:
      in text its first 40 bytes are written, with "...".
        --dir DIR      the working folder; by default the current folder
        --log LOG.adi  an ADIF log: each spot then says whether its entity is new overall,
                       new on the spot's band (from its frequency) and new in its mode
                       group (CW, phone or data: the mode the comment names, else the part
                       of the band the frequency lies in)
)";
// Kept apart from the usage text because the help of the shared record options is placed between
// the two.
constexpr const char* kColumnsText =
    R"(      Columns: line (its number in the input), spotter, frequency (kHz, as written),
      call, comment, time (HHMM UTC), date (in listings), spotter_grid, band, mode_group,
      status (resolved, not resolvable, maritime mobile, aeronautical mobile, error),
      entity, dxcc, continent, cq_zone, itu_zone, bearing, distance, new_entity, new_band,
      new_mode (empty without --log, or when the band or mode group is not known), error.
)";

// The order must match the column names listed in Spots, since values are stored by these
// positions and the names are written by theirs. kOwnColumns, here 10, is also the index at which
// the station columns begin.
enum Column : std::size_t {
  kLine,
  kSpotter,
  kFrequency,
  kCall,
  kComment,
  kTime,
  kDate,
  kSpotterGrid,
  kBand,
  kModeGroup,
  kOwnColumns
};

// Units and format stay text here; RecordContext gets them as typed.
struct SpotsOptions {
  std::optional<std::string> dir;
  std::optional<std::string> grid;
  std::string units = "km";
  std::string format = "text";
  bool header = false;
  std::optional<std::string> log;
};

// Handles the input in one pass, a line at a time, so it can run on an endless stream. A call that
// fails to resolve marks the exit status but does not stop the reading.
int Spots(const SpotsOptions& options) {
  RecordContext context(options.dir, options.grid, options.units, options.format);
  std::optional<station::Worked> worked;
  // The whole log is read before the first input line, so an unreadable or damaged one ends the
  // command before any output. It needs the resolver, hence the context is built first.
  if (options.log) worked = ReadWorked(*options.log, context.resolver);
  const bool text = context.format == RecordFormat::Text;
  const std::vector<std::string> columns =
      WithStationColumns({"line", "spotter", "frequency", "call", "comment", "time", "date",
                          "spotter_grid", "band", "mode_group"});
  // A header is written only for record formats; in text, --header has no effect.
  RecordWriter& writer = context.StartWriting(std::cout, columns, options.header && !text);
  // records keeps a pointer to the log's content, not a copy, so `worked` has to stay in place
  // until the last line is handled. Null means that no log was given.
  const StationRecords records(context.resolver, context.myGrid, context.unit,
                               worked ? &*worked : nullptr);

  int status = kSuccess;
  long long lineNumber = 0;
  std::vector<Field> fields;
  ForEachInputLine("", kMaxLineLength, [&](const std::string& line, bool tooLong) {
    // Counted before any test, so lines that are no spots and lines that are too long count as
    // well, and the number in a record or an error points to the place in the input.
    ++lineNumber;
    const std::optional<station::Spot> spot =
        tooLong ? std::nullopt : station::ParseSpot(station::CleanClusterLine(line));
    if (!spot) {
      // Written as received, not the cleaned form that was parsed.
      if (text) std::cout << line << '\n';
      // Flushed for every line: with the output going to a pipe or file, the buffer would
      // otherwise hold back lines of a live cluster until it filled.
      std::cout.flush();
      return;
    }
    // The vector is reused from spot to spot. This cuts it back to the ten own columns and empties
    // them, which drops the station columns appended for the spot before; without it Append would
    // add a second set.
    fields.assign(kOwnColumns, Field());
    fields[kLine] = lineNumber;
    fields[kSpotter] = spot->Spotter;
    fields[kFrequency] = spot->FrequencyText;
    fields[kCall] = spot->Call;
    fields[kComment] = spot->Comment;
    fields[kTime] = spot->Time;
    fields[kDate] = spot->Date;
    fields[kSpotterGrid] = spot->Locator;
    const auto band = station::BandOf(spot->Kilohertz);
    // A mode named in the comment wins over the frequency, which is asked only when the comment
    // names none. If neither gives a group, the column stays empty and the new-mode check has
    // nothing to go by.
    auto group = station::ModeGroupInComment(spot->Comment);
    if (!group) group = station::ModeGroupOfFrequency(spot->Kilohertz);
    if (band) fields[kBand] = std::string(*band);
    if (group) fields[kModeGroup] = std::string(station::ModeGroupText(*group));
    // Must come after the own columns are in place, because Append writes from the current end of
    // the vector. On an error it still leaves a complete record, so the spot is written below
    // either way.
    if (const auto error = records.Append(spot->Call, band, group, fields)) {
      ReportError(context.listFile + ": line " + std::to_string(lineNumber) + ", call '" +
                  spot->Call + "': " + *error);
      // Later spots that succeed do not set this back: one failed call is enough for a failing
      // exit status.
      status = kFailure;
    }
    if (text) {
      // The text comes from the line itself, not from the fields, so the cluster's own layout is
      // kept. The note reads only the station columns, from index 10 on.
      std::cout << Readable(station::CleanClusterLine(line)) << "  "
                << Readable(records.Note(fields, kOwnColumns)) << '\n';
    } else {
      writer.Write(fields);
    }
    std::cout.flush();
  });
  return status;
}

}  // namespace

// The parser writes into this struct after the function has returned; the callback's copy of the
// shared pointer keeps it alive.
void AddSpotsCommand(Commands& commands) {
  auto options = std::make_shared<SpotsOptions>();
  CLI::App& command =
      commands.Add("spots", "annotates DX-cluster spots on standard input with entity and new ones",
                   std::string(kUsageText) + kRecordOptionsHelp + kColumnsText,
                   [options] { return Spots(*options); });
  AddDirOption(command, options->dir);
  AddRecordOptions(command, options->grid, options->units, options->format, options->header);
  command.add_option("--log", options->log, "an ADIF log for the new ones");
}

}  // namespace corvane::cli

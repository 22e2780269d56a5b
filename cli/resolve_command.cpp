// corvane-cli resolve: whole callsigns, as loggers resolve them, one record per call.

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>

#include "cli/command_line.h"
#include "cli/record_output.h"
#include "countrydata/country_data.h"
#include "countrydata/text.h"
#include "lookup/resolver.h"
#include "platform/console.h"
#include "platform/country_file_zones.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace corvane::cli {

namespace {

constexpr const char* kUsageText =
    R"(  resolve [--dir DIR] [--grid LOC] [--units km|mi|nmi] [--format text|tsv|csv|json]
          [--header] [CALL ...]
      Resolves each whole CALL, or each line of standard input when no CALL is given (with a
      prompt on a terminal), as loggers do: DL1ABC/P, VK9/W1ABC, KH6/W1ABC/M, VE1ABC/VP9.
      Reads DIR/ctylist.txt, and the zones and UTC offsets from DIR/cty.plist; writes
      nothing. Every call gives exactly one record, in input order, also one that cannot be
      resolved (an empty entity and the reason) and one that fails (the error, which also
      goes to standard error, and exit status 1 at the end).
        --grid LOC     your own Maidenhead locator for bearings and distances; by default
                       the one the window remembers
        --units U      distances in km (the default), mi (statute miles) or nmi (nautical
                       miles), in whole units
        --format F     text (the default, for people, numbers in your locale), or tsv, csv
                       (RFC 4180 quoting) or json (one object per line), for programs, with
                       "." in numbers
        --header       a first line of column names (tsv and csv)
      Columns: call, status (resolved, maritime mobile, aeronautical mobile, not
      resolvable, error), reason, entity, main_prefix, wae_only, continent, cq_zone,
      itu_zone, utc_offset (hours), local_time (now, there), lat, long (north and east
      positive), grid, short_bearing, short_distance, long_bearing, long_distance, error.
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

const std::vector<std::string> kColumns = {
    "call",           "status",       "reason",        "entity",   "main_prefix",
    "wae_only",       "continent",    "cq_zone",       "itu_zone", "utc_offset",
    "local_time",     "lat",          "long",          "grid",     "short_bearing",
    "short_distance", "long_bearing", "long_distance", "error"};
constexpr std::size_t kErrorColumn = 18;

struct ResolveOptions {
  std::optional<std::string> dir;
  std::optional<std::string> grid;
  std::string units = "km";
  std::string format = "text";
  bool header = false;
  std::vector<std::string> calls;
};

Field Optional(const std::optional<int>& value) {
  return value ? Field(static_cast<long long>(*value)) : Field();
}
Field Optional(const std::optional<double>& value) { return value ? Field(*value) : Field(); }

// The fields of one resolved call.
std::vector<Field> Record(const std::string& typed, const Resolution& r, const std::string& myGrid,
                          DistanceUnit unit, std::chrono::sys_seconds now) {
  std::vector<Field> fields = {typed, std::string(StatusText(r.Status)), r.Reason};
  if (r.Status != ResolutionStatus::Resolved) return fields;
  fields.insert(fields.end(), {r.Country, r.MainPrefix, r.WaeOnly, r.Continent, Optional(r.CqZone),
                               Optional(r.ItuZone), Optional(r.UtcOffset)});
  fields.push_back(r.UtcOffset ? Field(FormatLocalTime(LocalTimeAt(now, *r.UtcOffset))) : Field());
  fields.insert(fields.end(), {Optional(r.Lat), Optional(r.Long), r.Grid});
  if (r.Lat && r.Long && !myGrid.empty()) {
    const Paths paths = PathsFrom(myGrid, *r.Lat, *r.Long);
    auto distance = [unit](double km) { return std::round(ConvertDistance(km, unit)); };
    fields.insert(fields.end(), {paths.ShortBearing, distance(paths.ShortDistance),
                                 paths.LongBearing, distance(paths.LongDistance)});
  }
  return fields;
}

int Resolve(const ResolveOptions& options) {
  const std::string appDir = WorkingFolder(options.dir);
  const std::string listFile = appDir + kListFileName;
  const CountryList list = LoadCountryListOf(appDir);
  const platform::CountryFileZones zones = LoadZonesOf(appDir);
  const Resolver resolver(list, &zones);

  const std::string myGrid = MyGridForBearings(options.grid);
  const DistanceUnit unit = DistanceUnitNamed(options.units).value_or(DistanceUnit::Kilometres);
  RecordWriter writer(std::cout, RecordFormatNamed(options.format).value_or(RecordFormat::Text),
                      kColumns, options.header, platform::DecimalSeparator());
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());

  int status = kSuccess;
  auto answer = [&](const std::string& call) {
    std::vector<Field> fields;
    try {
      fields = Record(call, resolver.Resolve(call), myGrid, unit, now);
    } catch (const Error& error) {
      // One record per call always: the call, "error" and the error's text.
      fields = {call, std::string("error")};
      fields.resize(kErrorColumn);
      fields.emplace_back(std::string(error.what()));
      writer.Write(fields);
      ReportError(listFile + ": call '" + call + "': " + error.what());
      status = kFailure;
      return;
    }
    writer.Write(fields);
  };

  if (!options.calls.empty()) {
    for (const std::string& call : options.calls) answer(call);
    return status;
  }
  const bool prompt = platform::StandardInputIsTerminal();
  // A program that writes one call into a pipe and waits gets each record at once; from a file
  // the records go out in large writes, one system call per record costing more than the call.
  const bool fromFile = platform::StandardInputIsFile();
  std::string line;
  for (;;) {
    if (prompt) std::cout << "callsign> " << std::flush;
    if (!std::getline(std::cin, line)) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    answer(line);
    if (!fromFile) std::cout.flush();
  }
  if (prompt) std::cout << '\n';
  return status;
}

}  // namespace

void AddResolveCommand(Commands& commands) {
  auto options = std::make_shared<ResolveOptions>();
  CLI::App& command = commands.Add("resolve", kUsageText, [options] { return Resolve(*options); });
  AddDirOption(command, options->dir);
  command.add_option("--grid", options->grid, "your own locator")->check(LocatorCheck());
  command.add_option("--units", options->units, "km, mi or nmi")
      ->check(OneOf({"km", "mi", "nmi"}, "a unit"));
  command.add_option("--format", options->format, "text, tsv, csv or json")
      ->check(OneOf({"text", "tsv", "csv", "json"}, "a format"));
  command.add_flag("--header", options->header, "a first line of column names");
  command.add_option("CALL", options->calls, "whole callsigns");
}

}  // namespace corvane::cli

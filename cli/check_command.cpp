// corvane-cli check: an ADIF log's entities and zones against the resolver, and a completed copy.

#include <cmath>
#include <iostream>
#include <memory>

#include "adif/adif_reader.h"
#include "adif/adif_writer.h"
#include "cli/command_line.h"
#include "cli/record_output.h"
#include "countrydata/country_data.h"
#include "countrydata/text.h"
#include "logcheck/log_check.h"
#include "lookup/resolver.h"
#include "platform/country_file_zones.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/whole_file.h"

namespace corvane::cli {

namespace {

constexpr const char* kUsageText =
    R"(Usage: corvane-cli check [--dir DIR] [--grid LOC] [--units km|mi|nmi]
                         [--write OUT.adi] [--overwrite] [--format text|tsv|csv|json]
                         [--header] LOG.adi
      Checks each QSO of an ADIF log (.adi) against the entity its CALL resolves to, as
      resolve resolves it: COUNTRY (case, punctuation and blanks ignored), CONT, CQZ and
      ITUZ (as numbers). One record per QSO, in log order, with the verdict per field and
      for the QSO: same, differs, missing in log or not resolvable. Bearing and distance go
      to the QSO's GRIDSQUARE (4, 6 or 8 characters, the centre of its square) or else to
      the entity's position, from its MY_GRIDSQUARE or else your own locator. Then a
      summary: QSOs read, QSOs that differ, fields missing, entities worked, per band; after
      the records in text, on standard error in tsv, csv and json.
        --dir DIR      the working folder; by default the current folder
        --write OUT    writes a copy of the log with the missing COUNTRY, CONT, CQZ, ITUZ,
                       DISTANCE (whole km) and ANT_AZ (short-path bearing) filled in, every
                       other byte kept; never over LOG itself, and only when the whole log
                       reads (through a temporary file, then renamed)
        --overwrite    in the copy, also changes present fields whose value differs
)";
constexpr const char* kColumnsText =
    R"(      Columns: call, qso, date, time, band, status (as for resolve, or error), verdict,
      log_country, country, country_verdict, log_cont, cont, cont_verdict, log_cqz, cqz,
      cqz_verdict, log_ituz, ituz, ituz_verdict, bearing, distance, path_to (gridsquare or
      entity), error. A damaged log (a truncated field, a length that is no number or runs
      past the end, a field without a name, a missing <EOR> at the end) gives the QSOs
      before it, one error record with the byte offset and the QSO number, and exit status 1.
)";

const std::vector<std::string> kColumns = {
    "call",        "qso",      "date",         "time",         "band",
    "status",      "verdict",  "log_country",  "country",      "country_verdict",
    "log_cont",    "cont",     "cont_verdict", "log_cqz",      "cqz",
    "cqz_verdict", "log_ituz", "ituz",         "ituz_verdict", "bearing",
    "distance",    "path_to",  "error"};
constexpr std::size_t kErrorColumn = 22;

struct CheckOptions {
  std::optional<std::string> dir;
  std::optional<std::string> grid;
  std::string units = "km";
  std::string format = "text";
  std::optional<std::string> write;
  bool overwrite = false;
  bool header = false;
  std::string log;
};

Field Text(const std::optional<std::string>& value) { return value ? Field(*value) : Field(); }

// The fields of one checked QSO.
std::vector<Field> Record(const logcheck::QsoCheck& check, const Resolution& r, DistanceUnit unit) {
  std::vector<Field> fields = {check.Call,
                               static_cast<long long>(check.Number),
                               check.Date,
                               check.Time,
                               check.Band,
                               std::string(StatusText(r.Status)),
                               std::string(logcheck::VerdictText(check.Overall))};
  for (const logcheck::FieldCheck& field : check.Fields) {
    fields.push_back(Text(field.InLog));
    fields.push_back(field.Resolved);
    fields.emplace_back(std::string(logcheck::VerdictText(field.Result)));
  }
  if (check.Path) {
    fields.emplace_back(check.Path->ShortBearing);
    fields.emplace_back(std::round(ConvertDistance(check.Path->ShortDistance, unit)));
    fields.emplace_back(
        std::string(check.PathTo == logcheck::Target::Gridsquare ? "gridsquare" : "entity"));
  }
  return fields;
}

int Check(const CheckOptions& options) {
  // Refused before anything is read: the copy may never replace the log, also under another
  // name (a link, "./log.adi").
  if (options.write && platform::IsSameFile(options.log, *options.write)) {
    throw Error("--write " + *options.write + " is the log " + options.log +
                " itself: write the copy to another file");
  }

  const std::string appDir = WorkingFolder(options.dir);
  const std::string listFile = appDir + kListFileName;
  const CountryList list = LoadCountryListOf(appDir);
  const platform::CountryFileZones zones = LoadZonesOf(appDir);
  const Resolver resolver(list, &zones);

  const std::string myGrid = MyGridForBearings(options.grid);
  const DistanceUnit unit = DistanceUnitNamed(options.units).value_or(DistanceUnit::Kilometres);
  const RecordFormat format = RecordFormatNamed(options.format).value_or(RecordFormat::Text);
  // The whole log, read once: the reader hands out views into it.
  const std::string bytes = platform::ReadWholeFile(options.log);

  RecordWriter writer(std::cout, format, kColumns, options.header, platform::DecimalSeparator());
  std::string copyBytes;
  std::optional<adif::CompletedCopy> copy;
  if (options.write) {
    copyBytes.reserve(bytes.size() + bytes.size() / 4);
    copy.emplace(bytes, [&copyBytes](std::string_view piece) { copyBytes += piece; });
  }

  const logcheck::CheckOptions checkOptions{myGrid, options.overwrite};
  logcheck::Summary summary;
  adif::Reader reader(bytes);
  adif::Qso qso;
  int status = kSuccess;
  std::string failure;
  for (;;) {
    std::string call;
    try {
      if (!reader.Next(qso)) break;
      const adif::Field* callField = qso.Find("CALL");
      call = callField ? std::string(callField->Value) : std::string();
      const Resolution resolution = resolver.Resolve(call);
      const logcheck::QsoCheck check = logcheck::CheckQso(qso, resolution, checkOptions);
      summary.Add(check, resolution);
      writer.Write(Record(check, resolution, unit));
      if (copy) copy->Add(qso, check.Changes);
    } catch (const adif::ReadError& damage) {
      // The log stops here: one error record for the QSO that does not read.
      std::vector<Field> fields = {std::string(), static_cast<long long>(damage.QsoNumber),
                                   std::string(), std::string(),
                                   std::string(), std::string("error")};
      fields.resize(kErrorColumn);
      fields.emplace_back(std::string(damage.what()));
      writer.Write(fields);
      failure = options.log + ": " + damage.what();
      status = kFailure;
      break;
    } catch (const Error& problem) {
      // A QSO whose entity's data is damaged: its record says so, the others go on.
      std::vector<Field> fields = {call,          static_cast<long long>(qso.Number),
                                   std::string(), std::string(),
                                   std::string(), std::string("error")};
      fields.resize(kErrorColumn);
      fields.emplace_back(std::string(problem.what()));
      writer.Write(fields);
      ReportError(listFile + ": QSO " + std::to_string(qso.Number) + ", call '" + call +
                  "': " + problem.what());
      if (copy) copy->Add(qso, {});
      status = kFailure;
    }
  }

  const std::vector<std::string> lines = logcheck::SummaryLines(summary);
  std::ostream& summaryOut = format == RecordFormat::Text ? std::cout : std::cerr;
  if (format == RecordFormat::Text) summaryOut << "Summary\n";
  for (const std::string& line : lines) {
    summaryOut << (format == RecordFormat::Text ? "  " : "summary: ") << line << '\n';
  }
  std::cout.flush();
  if (!failure.empty()) {
    ReportError(failure + (options.write ? "; no copy written" : ""));
    return status;
  }
  if (copy) {
    copy->Finish();
    platform::ReplaceFileContent(*options.write, copyBytes);
  }
  return status;
}

}  // namespace

void AddCheckCommand(Commands& commands) {
  auto options = std::make_shared<CheckOptions>();
  CLI::App& command = commands.Add(
      "check", "checks the countries and zones of an ADIF log and completes a copy of it",
      std::string(kUsageText) + kRecordOptionsHelp + kColumnsText,
      [options] { return Check(*options); });
  AddDirOption(command, options->dir);
  AddRecordOptions(command, options->grid, options->units, options->format, options->header);
  command.add_option("--write", options->write, "the completed copy")
      ->check(CLI::Validator(
          [](std::string& text) {
            return text.empty() ? std::string("expected a file name") : std::string();
          },
          "OUT.adi"));
  command.add_flag("--overwrite", options->overwrite, "change present fields that differ");
  command.add_option("LOG", options->log, "the ADIF log (.adi)")->required();
}

}  // namespace corvane::cli

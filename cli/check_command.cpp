// corvane-cli check: an ADIF log's entities and zones against the resolver, and a completed copy.

#include "cli/check_command.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <variant>

#include "adif/adif_reader.h"
#include "adif/adif_writer.h"
#include "base/error.h"
#include "cli/command_line.h"
#include "cli/context.h"
#include "cli/record_output.h"
#include "clublog/clublog_data.h"
#include "clublog/dated_resolver.h"
#include "countrydata/country_data.h"
#include "countrydata/country_file_zones.h"
#include "countrydata/text.h"
#include "dxcc/dxcc_table.h"
#include "logcheck/log_check.h"
#include "lookup/resolver.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/whole_file.h"

namespace corvane::cli {

namespace {

// Reads an ADIF log QSO by QSO, resolves each call, compares the logged fields with the answer,
// and sends the result to a report, a running summary and, on request, a completed copy. Check
// drives the loop: the reader fills one QSO, CheckResolutions finds or reuses the described answer
// for its call, the checker fills the verdicts, and ReportLine or CheckRecords turns them into
// output. The QSO and its check are reused on each round, so a round must finish with them before
// the next read. The report and the copy fail separately: a closed report stream stops only the
// report, while a damaged log stops the loop and leaves the copy uncommitted.
constexpr const char* kUsageText =
    R"(Usage: corvane-cli check [--dir DIR] [--grid LOC] [--units km|mi|nmi]
                         [--write OUT.adi] [--overwrite] [--all]
                         [--format text|tsv|csv|json] [--header] LOG.adi
      Checks each QSO of an ADIF log (.adi) against the entity its CALL resolves to, as
      resolve resolves it: COUNTRY by entity (a name of the same DXCC entity is the same,
      case, punctuation and blanks ignored; a name of no known entity is an unknown name),
      CONT, CQZ and ITUZ (as numbers; a zone that another entry of the entity carries is
      possible) and DXCC (the ADIF entity code). The verdicts per field and for the QSO:
      same, differs, missing in log, not resolvable, possible or unknown name. Bearing and
      distance go to the QSO's GRIDSQUARE (4, 6 or 8 characters, the centre of its square)
      or else to the entity's position, from its MY_GRIDSQUARE or else your own locator.
      In text, one line per QSO that differs or lacks fields (call, date, band, what
      differs); tsv, csv and json give one record per QSO, in log order. Then a summary:
      QSOs read, QSOs that differ, fields missing, entities worked, per band, and the DXCC
      entities worked and confirmed (LOTW_QSL_RCVD or QSL_RCVD Y) in all, per band and per
      mode group (CW, phone, data), WAE-only entities apart, and with Club Log's data the
      deleted entities apart; after the lines in text, on standard error in tsv, csv and
      json. A log that ends with <APP_LoTW_EOF> or <EOF> after its last record is whole.
      When DIR holds Club Log's cty.xml (or cty.xml.gz),
      each QSO is resolved at its QSO_DATE and TIME_ON by its data, as resolve resolves a
      call at a date.
        --dir DIR      the working folder; by default the current folder
        --write OUT    writes a copy of the log with the missing COUNTRY, CONT, CQZ, ITUZ,
                       DXCC, DISTANCE (whole km) and ANT_AZ (short-path bearing) filled in,
                       every other byte kept; never over LOG itself, and only when the whole
                       log reads (through a temporary file, then renamed); "-" or a device or
                       FIFO gets it straight, the report then going to standard error. The
                       COUNTRY written for a WAE-only entity is its DXCC entity's name
        --overwrite    in the copy, also changes present fields whose value differs and
                       unknown names (never a COUNTRY or DXCC that names the same entity, nor
                       a possible zone)
        --all          in text, a line for every QSO
)";
// Held apart from the usage text because AddCheckCommand places the help for the shared record
// options between the two.
constexpr const char* kColumnsText =
    R"(      Columns: call, qso, date, time, band, status (as for resolve, or error), verdict,
      log_country, country, country_verdict, log_cont, cont, cont_verdict, log_cqz, cqz,
      cqz_verdict, log_ituz, ituz, ituz_verdict, bearing, distance, path_to (gridsquare or
      entity), error, log_dxcc, dxcc, dxcc_verdict. A damaged log (a truncated field, a length that is no number or runs
      past the end, a field without a name, a missing <EOR> at the end) gives the QSOs
      before it, one error record with the byte offset and the QSO number, and exit status 1.
      A closed standard output cuts the report quietly; the copy is still completed, and
      the exit status is 3.
)";

// The names of the columns, in the order of CheckColumn.
constexpr std::array<std::string_view, Index(CheckColumn::Count)> kColumnNames = {
    "call",        "qso",      "date",         "time",         "band",
    "status",      "verdict",  "log_country",  "country",      "country_verdict",
    "log_cont",    "cont",     "cont_verdict", "log_cqz",      "cqz",
    "cqz_verdict", "log_ituz", "ituz",         "ituz_verdict", "bearing",
    "distance",    "path_to",  "error",        "log_dxcc",     "dxcc",
    "dxcc_verdict"};
// An array with too few initialisers is filled up with empty views at its end, so a column added
// to CheckColumn without a name here leaves the last one empty and stops the build.
static_assert(!kColumnNames.back().empty(), "a name for every column");

// The bearings and distances whose pieces are kept, per column.
constexpr std::size_t kMaxNumbersKept = std::size_t{1} << 16;

// Filled by the command-line parser through references to these members, and read by Check once
// parsing is done. An unset `write` means no copy is made, and "-" means the copy goes to standard
// output.
struct CheckOptions {
  std::optional<std::string> dir;
  std::optional<std::string> grid;
  std::string units = "km";
  std::string format = "text";
  std::optional<std::string> write;
  bool overwrite = false;
  bool all = false;
  bool header = false;
  std::string log;
};

// The names of Club Log's entities, as CheckOptions::MoreEntityNames keeps them: a log may name
// a deleted entity, which the DXCC table lacks.
std::map<std::string, int, std::less<>> ClubLogEntityNames(const clublog::ClubLogData& data) {
  // The std::less<> comparison lets the map be searched with a string_view without building a
  // string.
  std::map<std::string, int, std::less<>> names;
  for (const clublog::Entity& entity : data.Entities) {
    // Entities without a positive ADIF code are left out, since the map has no code to give for
    // them. When two names compare as equal, try_emplace keeps the first one's code.
    if (entity.Adif > 0) names.try_emplace(ComparableEntityName(entity.Name), entity.Adif);
  }
  return names;
}

// A field of the report's lines: the text as the log wrote it, readable.
std::string Quoted(std::string_view text) { return "\"" + Readable(std::string(text)) + "\""; }

// The report line of a checked QSO for people: call, date and band, then what differs or is
// missing; empty for a QSO with nothing to say unless `all`.
std::string ReportLine(const logcheck::QsoCheck& check, const Resolution& r, bool all) {
  using logcheck::Verdict;
  // Collects the pieces in field order, joined by "; ". A log with CQZ 24 against a resolved 25
  // gives the piece: CQZ "24", resolved 25.
  std::string what;
  auto add = [&what](const std::string& piece) {
    what += what.empty() ? "" : "; ";
    what += piece;
  };
  if (r.Status != ResolutionStatus::Resolved) {
    // True for any status other than Resolved and NotResolvable. Such a QSO leaves at once without
    // `all`, before its field verdicts are looked at.
    const bool atSea = r.Status != ResolutionStatus::NotResolvable;
    if (atSea && !all) return {};
    add(std::string(StatusText(r.Status)) + (r.Reason.empty() ? "" : ": " + r.Reason));
  }
  auto fieldText = [&](std::string_view name, const logcheck::FieldCheck& field) {
    const std::string resolved(field.Resolved);
    // Differs, UnknownName and Possible read *field.InLog unchecked, so a check may carry these
    // verdicts only when the log had a value. There is no default case, so a verdict added later
    // needs its own decision here.
    switch (field.Result) {
      case Verdict::Differs:
        add(std::string(name) + " " + Quoted(*field.InLog) + ", resolved " + resolved);
        break;
      case Verdict::MissingInLog:
        add(std::string(name) + " missing, resolved " + resolved);
        break;
      case Verdict::UnknownName:
        add(std::string(name) + " " + Quoted(*field.InLog) + " names no known entity, resolved " +
            resolved);
        break;
      case Verdict::Possible:
        add(std::string(name) + " " + Quoted(*field.InLog) + " possible, resolved " + resolved);
        break;
      case Verdict::Same:
      case Verdict::NotResolvable:
        break;
    }
  };
  for (std::size_t i = 0; i < logcheck::kComparedFields.size(); ++i) {
    fieldText(logcheck::kComparedFields.at(i), check.Fields.at(i));
  }
  // DXCC is held outside check.Fields, so the loop above does not reach it.
  fieldText("DXCC", check.Dxcc);
  // Possible is not in this list: a QSO whose only remark is a possible zone gets a line only with
  // `all`, although its piece has been collected by now.
  const bool listed = check.Overall == Verdict::Differs || check.Overall == Verdict::MissingInLog ||
                      check.Overall == Verdict::UnknownName ||
                      r.Status == ResolutionStatus::NotResolvable;
  if (!listed && !all) return {};
  // Reached only with `all` or for a listed QSO, so an agreeing QSO still reads as a complete
  // line.
  if (what.empty()) what = "same";
  auto shown = [](std::string_view text) {
    // An empty value becomes "-", so that call, date and band keep their places in the line.
    return text.empty() ? std::string("-") : Readable(std::string(text));
  };
  return shown(check.Call) + " " + shown(check.Date) + " " + shown(check.Band) + ": " + what;
}

// Returns the exit status. The local objects are declared in the order of their use, because the
// reader's callbacks refer to `log` and `copy`, the copy's callback refers to `out`, and the
// checker is given a pointer to `clubLogNames`; each must outlive what refers to it.
int Check(const CheckOptions& options) {
  const bool copyToOutput = options.write && *options.write == "-";
  // Refused before anything is read: the copy may never replace the log, also under another
  // name (a link, "./log.adi").
  if (options.write && !copyToOutput && platform::IsSameFile(options.log, *options.write)) {
    throw Error("--write " + *options.write + " is the log " + options.log +
                " itself: write the copy to another file");
  }

  RecordContext context(options.dir, options.grid, options.units, options.format);
  const RecordFormat format = context.format;
  // The log is read as it is checked: memory stays bounded whatever its size.
  platform::InputFile log(options.log, platform::ReadErrors::ListFile);

  // What happens to the report never decides the copy: a closed standard output ends the report
  // quietly, and the work goes on. With the copy on standard output, the report goes to standard
  // error.
  platform::IgnoreBrokenPipe();
  // One stream cannot carry both the ADIF bytes and the report, so the report moves when the copy
  // takes standard output.
  std::ostream& reportOut = copyToOutput ? std::cerr : std::cout;
  RecordWriter& writer = context.StartWriting(reportOut, CheckColumns(), options.header);
  CheckRecords records(writer, context.unit);
  bool reportCut = false;
  // `head` holds the first five columns, from call to band, at their CheckColumn positions. The
  // text form reads the call and number back out of it; the other formats pass it on to be
  // completed with the status and message.
  auto reportError = [&](std::vector<Field> head, const std::string& message) {
    if (reportCut) return;
    if (format == RecordFormat::Text) {
      // A line like the others: the call (or "-"), the QSO's number and the error.
      const std::string* call = std::get_if<std::string>(&head.at(Index(CheckColumn::Call)));
      // get_if gives null when the field holds no number, which is the case for damage whose QSO
      // number is 0; the "(QSO n)" part is then left out.
      const long long* number = std::get_if<long long>(&head.at(Index(CheckColumn::Qso)));
      reportOut << (call == nullptr || call->empty() ? std::string("-") : Readable(*call))
                << (number != nullptr ? " (QSO " + std::to_string(*number) + ")" : std::string())
                << ": error: " << Readable(message) << '\n';
    } else {
      writer.Write(ErrorRecord(std::move(head), Index(CheckColumn::Status),
                               Index(CheckColumn::Error), message));
    }
    // Tested after each write. Once the stream has failed, no further report text is built, but
    // the loop keeps running for the copy.
    reportCut = !reportOut;
  };

  std::optional<platform::FileReplacement> out;
  std::optional<adif::CompletedCopy> copy;
  if (options.write) {
    // Nothing takes the place of an existing target until Commit near the end of this function;
    // leaving early, by return or exception, drops the temporary.
    out.emplace(*options.write, platform::Durability::Synced, platform::Target::AnyFile);
    copy.emplace([&out](std::string_view piece) { out->Write(piece); });
  }
  // The reader pulls its input through the first callback and hands the text it has passed to the
  // second, which is how the copy gets the bytes around the changed fields. Without --write the
  // second callback is empty.
  adif::Reader reader(
      [&log](char* buffer, std::size_t size) { return log.Read(buffer, size); },
      copy ? adif::Passed([&copy](std::string_view text) { copy->Pass(text); }) : adif::Passed());

  const auto clubLogNames = context.dated.HasClubLog() ? ClubLogEntityNames(context.clubLog)
                                                       : std::map<std::string, int, std::less<>>();
  logcheck::Checker checker(
      {context.myGrid, options.overwrite, context.dated.HasClubLog() ? &clubLogNames : nullptr});
  // The current time in seconds is taken once for the run, so that all QSOs without a usable date
  // are resolved at the same moment.
  CheckResolutions resolutions(context.dated,
                               std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
  logcheck::Summary summary;
  adif::Qso qso;
  logcheck::QsoCheck check;
  int status = kSuccess;
  // Set only when the log itself is damaged. It is kept apart from `status`, which also turns to
  // failure for a single QSO that could not be checked but does not stop the copy.
  std::string failure;
  for (;;) {
    try {
      // False means the log ended as it should; damage comes as an exception instead.
      if (!reader.Next(qso)) break;
    } catch (const adif::ReadError& damage) {
      // The log stops here: one error record for the QSO that does not read.
      reportError(
          {std::string(),
           damage.QsoNumber == 0 ? Field() : Field(static_cast<long long>(damage.QsoNumber)),
           std::string(), std::string(), std::string()},
          damage.what());
      failure = options.log + ": " + damage.what();
      status = kFailure;
      break;
    }
    const adif::Field* callField = qso.Find("CALL");
    // A QSO without CALL is not skipped: it goes on with an empty call and gets whatever the
    // resolver answers for that.
    const std::string_view call = callField ? callField->Value : std::string_view();
    // Points into `check`, which Check fills further down, so the pointer can be set before the
    // changes exist.
    const adif::QsoChangeViews* changes = &check.Changes;
    try {
      const CheckResolutions::Resolved& resolved = resolutions.Of(call, qso);
      const Resolution& resolution = resolved.resolution;
      checker.Check(qso, resolution, resolved.texts, check, resolved.zones);
      // Comes after the check, so a QSO whose resolving or checking throws is not counted in the
      // summary.
      summary.Add(check, resolution);
      if (!reportCut && format == RecordFormat::Text) {
        // For people: a line for each QSO worth a look.
        if (const std::string line = ReportLine(check, resolution, options.all); !line.empty()) {
          // The line break is not a flush, so a closed output may be noticed only some QSOs later,
          // or at the final flush.
          reportOut << line << '\n';
          reportCut = !reportOut;
        }
      } else if (!reportCut) {
        records.Write(check, resolution);
        reportCut = !reportOut;
      }
    } catch (const Error& problem) {
      // A QSO whose entity's data is damaged: its record says so, the others go on.
      reportError({std::string(call), static_cast<long long>(qso.Number), std::string(),
                   std::string(), std::string()},
                  problem.what());
      ReportError(context.listFile + ": QSO " + std::to_string(qso.Number) + ", call '" +
                  std::string(call) + "': " + problem.what());
      static const adif::QsoChangeViews kNone;
      // `check` may still hold the changes of the previous QSO after an exception. Pointing to an
      // empty set makes the copy take this QSO as it stands.
      changes = &kNone;
      status = kFailure;
    }
    // Runs for failed QSOs too, since leaving one out would drop it from the copy. It must come
    // before the next round overwrites `qso` and `check`.
    if (copy) copy->Add(qso, *changes);
  }

  // Also reached after damage, where the summary covers the QSOs before it. A cut report gets no
  // summary, even where it would have gone to standard error.
  if (!reportCut) {
    // Records stay machine-readable because the summary of tsv, csv and json never shares their
    // stream, unless --write - has already moved the records to standard error.
    std::ostream& summaryOut = format == RecordFormat::Text ? reportOut : std::cerr;
    if (format == RecordFormat::Text) summaryOut << "Summary\n";
    for (const std::string& line : logcheck::SummaryLines(summary)) {
      summaryOut << (format == RecordFormat::Text ? "  " : "summary: ") << Readable(line) << '\n';
    }
    // Buffered output may fail only when it is flushed, so the stream is tested once more
    // afterwards; the exit status depends on it.
    reportOut.flush();
    reportCut = !reportOut;
  }
  if (!failure.empty()) {
    // A straight target has already received the bytes and they cannot be taken back, so the
    // message says where the copy stops. Otherwise the return skips Commit and the target is left
    // as it was.
    if (options.write && out->Straight()) {
      ReportError(failure + "; the copy written to " + *options.write + " ends before the damage");
    } else {
      ReportError(failure + (options.write ? "; no copy written" : ""));
    }
    return status;  // the temporary goes with `out`
  }
  // Reached with a failure status too when only single QSOs failed: the copy is still committed,
  // with those QSOs unchanged. Finish comes before Commit so that the copy is complete when it
  // takes its final name.
  if (copy) {
    copy->Finish();
    out->Commit();
  }
  // A failure outranks a cut report: with both, the exit status is the failure.
  return reportCut && status == kSuccess ? kReportCut : status;
}

}  // namespace

// `now` stands in for the time of any QSO whose date and time give none.
CheckResolutions::CheckResolutions(const clublog::DatedResolver& dated, clublog::Time now)
    : resolver_(dated.CountryFile()), dated_(dated), now_(now) {}

// Matching is done for every call, but the costlier description only once per answer. Resolved
// answers stay in a cache; an unresolved one is put in current_, which the next unresolved call
// overwrites, so the caller must be done with the reference before calling again.
const CheckResolutions::Resolved& CheckResolutions::Of(std::string_view call,
                                                       const adif::Qso& qso) {
  if (dated_.HasClubLog()) {
    const adif::Field* date = qso.Find("QSO_DATE");
    const adif::Field* time = qso.Find("TIME_ON");
    // Missing fields are passed as empty text, and a date or time that does not parse falls back
    // to now_ rather than failing the QSO.
    const clublog::Time when = clublog::QsoTime(date ? date->Value : std::string_view(),
                                                time ? time->Value : std::string_view())
                                   .value_or(now_);
    clublog::DatedResolver::Match match = dated_.Find(call, when);
    if (match.Result.Status != ResolutionStatus::Resolved) {
      // Only the resolution is replaced; the texts and zones of current_ are not set here, as
      // nothing was resolved to fill them.
      current_.resolution = std::move(match.Result);
      return current_;
    }
    // The key stands for the answer and not for the call, so different calls and dates that lead
    // to the same answer share one description.
    auto found = datedDescribed_.find(match.Key);
    if (found == datedDescribed_.end()) {
      dated_.Describe(match);
      found = datedDescribed_.emplace(match.Key, Kept(std::move(match.Result))).first;
    }
    return found->second;
  }
  // Matched where it is needed, not into current_: most calls resolve, to an entry kept.
  Resolution match = resolver_.Match(call);
  if (match.Status != ResolutionStatus::Resolved) {
    current_.resolution = std::move(match);
    return current_;
  }
  // Sized at the first resolved call, with one slot per entry of the country file; -1 marks an
  // entry not yet described.
  if (keptOfEntry_.empty())
    keptOfEntry_.resize(static_cast<std::size_t>(resolver_.EntryCount()), -1);
  // The slot holds a position in kept_. If entry 140 is the first to resolve, its slot becomes 0;
  // the next new entry gets 1, and later calls of entry 140 go straight to kept_[0].
  int& slot = keptOfEntry_.at(static_cast<std::size_t>(match.Entry));
  if (slot < 0) {
    // Describe may throw on damaged data. The slot is set only after it succeeds, so a later call
    // of the same entry tries again and gets its own error instead of an unfinished answer.
    resolver_.Describe(match);
    kept_.push_back(Kept(std::move(match)));
    slot = static_cast<int>(kept_.size()) - 1;
  }
  return kept_[static_cast<std::size_t>(slot)];
}

// The zones and texts are worked out first, because the return statement moves the resolution's
// contents away.
CheckResolutions::Resolved CheckResolutions::Kept(Resolution resolution) {
  const EntityZones* zones = ZonesOf(resolution);
  logcheck::ResolvedTexts texts(resolution);
  return {std::move(resolution), std::move(texts), zones};
}

// Null means there are no entity zones to compare with. Otherwise the pointer is stored in a kept
// Resolved, so entries of zones_ are added but never removed or replaced here.
const EntityZones* CheckResolutions::ZonesOf(const Resolution& resolution) {
  // Club Log's answers carry their own zones; the country file's entries are not asked.
  if (resolution.FromClubLog || resolution.Entry < 0) return nullptr;
  // Keyed by main prefix, so all entries of one entity share a single set of zones.
  auto found = zones_.find(resolution.MainPrefix);
  if (found == zones_.end()) {
    // Worked out for every entity at once when the first is asked: one pass over the entries.
    if (!everyEntity_) everyEntity_ = resolver_.ZonesOfEveryEntity();
    found = zones_.emplace(resolution.MainPrefix, everyEntity_->Of(resolution.Entry)).first;
  }
  return &found->second;
}

const std::vector<std::string>& CheckColumns() {
  // Built on the first call and then shared, so the returned reference stays valid for the rest of
  // the run.
  static const std::vector<std::string> columns(kColumnNames.begin(), kColumnNames.end());
  return columns;
}

// Gives the typed fields of one record, where CheckRecords::Write gives the finished bytes. Both
// spell out the same columns, so a change to the columns must be made in both.
void CheckRecordFields(const logcheck::QsoCheck& check, const Resolution& r, DistanceUnit unit,
                       std::vector<Field>& fields) {
  using enum CheckColumn;
  // The caller may pass the same vector for each QSO. Every column is therefore assigned below,
  // with an empty Field where there is no value, or the previous QSO's value would show through.
  fields.resize(Index(Count));
  SetText(fields[Index(Call)], check.Call);
  fields[Index(Qso)] = static_cast<long long>(check.Number);
  SetText(fields[Index(Date)], check.Date);
  SetText(fields[Index(Time)], check.Time);
  SetText(fields[Index(Band)], check.Band);
  SetText(fields[Index(Status)], StatusText(r.Status));
  SetText(fields[Index(Verdict)], logcheck::VerdictText(check.Overall));
  // Each compared field gives three columns: the log's value, the resolver's and the verdict.
  std::size_t i = Index(LogCountry);
  // `i` starts at log_country, column 7, and moves on by three: country takes 7 to 9, cont 10 to
  // 12, cqz 13 to 15 and ituz 16 to 18. This relies on check.Fields having the same order as the
  // columns.
  for (const logcheck::FieldCheck& field : check.Fields) {
    if (field.InLog) {
      SetText(fields[i], *field.InLog);
    } else {
      fields[i] = Field();
    }
    SetText(fields[i + 1], field.Resolved);
    SetText(fields[i + 2], logcheck::VerdictText(field.Result));
    i += 3;
  }
  if (check.Path) {
    fields[Index(Bearing)] = check.Path->ShortBearing;
    // Rounded after the conversion, so the whole number is in the unit shown; 100.6 becomes 101.
    // The bearing is passed on unrounded.
    fields[Index(Distance)] = std::round(ConvertDistance(check.Path->ShortDistance, unit));
    SetText(fields[Index(PathTo)],
            check.PathTo == logcheck::Target::Gridsquare ? "gridsquare" : "entity");
  } else {
    for (const CheckColumn column : {Bearing, Distance, PathTo}) fields[Index(column)] = Field();
  }
  fields[Index(Error)] = Field();
  // Handled apart from the loop, since the DXCC columns stand after the error column and not
  // beside the other compared fields.
  if (check.Dxcc.InLog) {
    SetText(fields[Index(LogDxcc)], *check.Dxcc.InLog);
  } else {
    fields[Index(LogDxcc)] = Field();
  }
  SetText(fields[Index(Dxcc)], check.Dxcc.Resolved);
  SetText(fields[Index(DxccVerdict)], logcheck::VerdictText(check.Dxcc.Result));
}

// Renders ahead of time every piece that does not depend on the QSO: empty fields, verdicts,
// statuses, path targets and the record's end. Write then mostly copies ready bytes.
CheckRecords::CheckRecords(RecordWriter& writer, DistanceUnit unit)
    : writer_(writer), unit_(unit), tsv_(writer.Format() == RecordFormat::Tsv) {
  using enum CheckColumn;
  // The tables below are indexed by the enum values, so their sizes must match. A table size that
  // no longer fits the last enumerator named here stops the build.
  static_assert(static_cast<std::size_t>(logcheck::Verdict::UnknownName) + 1 == kVerdicts);
  static_assert(static_cast<std::size_t>(ResolutionStatus::InvalidOperation) + 1 == kStatuses);
  const std::size_t count = writer_.Columns().size();
  for (std::size_t column = 0; column < count; ++column) {
    empty_.push_back(writer_.Piece(column, Field()));
    // A piece carries its column's separator or name, so it cannot be shared between columns.
    // Verdicts are rendered for all columns, though only some hold one, so that the column number
    // can be the index.
    std::array<std::string, kVerdicts>& verdicts = verdicts_.emplace_back();
    for (std::size_t v = 0; v < kVerdicts; ++v) {
      verdicts[v] = writer_.Piece(
          column, std::string(logcheck::VerdictText(static_cast<logcheck::Verdict>(v))));
    }
  }
  for (std::size_t status = 0; status < kStatuses; ++status) {
    statuses_[status] = writer_.Piece(
        Index(Status), std::string(StatusText(static_cast<ResolutionStatus>(status))));
  }
  toGridsquare_ = writer_.Piece(Index(PathTo), std::string("gridsquare"));
  toEntity_ = writer_.Piece(Index(PathTo), std::string("entity"));
  writer_.EndRecord(end_);
}

// line_ is a buffer of which used_ bytes are filled. Its size doubles, or grows to what is needed
// if that is more: with 100 bytes, 90 of them used, a request for 200 gives 290. Growing may move
// the buffer, so a pointer into it must be used up before more room is asked for.
void CheckRecords::Grow(std::size_t size) {
  line_.resize(std::max(2 * line_.size(), used_ + size));
}

void CheckRecords::Text(CheckColumn column, std::string_view text) {
  // Formats other than tsv may need quoting or escaping that changes the length, so the writer
  // builds the text in piece_ first. In tsv the length is known beforehand and the text goes
  // straight into the line.
  if (!tsv_) {
    piece_.clear();
    writer_.AppendText(piece_, Index(column), text);
    Put(piece_);
    return;
  }
  // As the writer puts a text in tsv: the tab before it, its tabs and line breaks blanked.
  const bool tab = column != CheckColumn::Call;
  // Blanking replaces characters one for one, so the text takes its own length: "20m" as the band
  // takes four bytes with its tab.
  char* to = Room(text.size() + (tab ? 1 : 0));
  if (tab) *to++ = '\t';
  CopyTsvTextByWords(text, to);
}

// For the loop in Write, which counts columns as plain numbers.
void CheckRecords::Text(std::size_t column, std::string_view text) {
  Text(static_cast<CheckColumn>(column), text);
}

void CheckRecords::Number(std::size_t number) {
  if (!tsv_) {
    piece_.clear();
    writer_.AppendWhole(piece_, Index(CheckColumn::Qso), static_cast<long long>(number));
    Put(piece_);
    return;
  }
  // As the writer puts a whole number in tsv: the tab, then its digits, written in place.
  constexpr std::size_t kMost = 1 + std::numeric_limits<std::size_t>::digits10 + 1;
  // Reserves the longest case. With a 64-bit size_t, digits10 is 19, so kMost is 21: one tab and
  // up to 20 digits.
  char* const at = Room(kMost);
  *at = '\t';
  const auto [end, ec] = std::to_chars(at + 1, at + kMost, number);
  (void)ec;  // kMost holds any number's digits
  // Gives back what was reserved but not used. The number 57 takes three bytes with its tab, so 18
  // of the 21 are returned and the next piece follows directly.
  used_ -= static_cast<std::size_t>(at + kMost - end);
}

// Meant for Bearing and Distance only: any column other than Bearing uses the second map. Each has
// its own map because the same number makes a different piece in another column.
void CheckRecords::AppendNumber(CheckColumn column, double value) {
  auto& kept = numbers_.at(column == CheckColumn::Bearing ? 0 : 1);
  // Comparing the bits makes the key exact: a piece is reused only for the identical value, and
  // even a NaN would find itself again.
  const auto bits = std::bit_cast<std::uint64_t>(value);
  if (const auto found = kept.find(bits); found != kept.end()) {
    Put(found->second);
  } else if (kept.size() < kMaxNumbersKept) {
    Put(kept.emplace(bits, writer_.Piece(Index(column), value)).first->second);
  } else {
    // With the map full, at 65536 values, new numbers are rendered each time and not kept, which
    // bounds the memory on a long log.
    Put(writer_.Piece(Index(column), value));
  }
}

// Gives the rendered resolver columns: one piece for each compared field and DXCC as the last.
// They are reused only for the same Resolution object, so the resolved texts in `check` must
// depend on that object alone.
const CheckRecords::ResolvedPieces& CheckRecords::PiecesOf(const logcheck::QsoCheck& check,
                                                           const Resolution& r) {
  // Unresolved answers and those from Club Log have no usable entry number to cache under, so they
  // share this one set, which is rendered anew on each call.
  ResolvedPieces* kept = &otherPieces_;
  if (r.Status == ResolutionStatus::Resolved && r.Entry >= 0 && !r.FromClubLog) {
    const auto entry = static_cast<std::size_t>(r.Entry);
    if (entry >= entryPieces_.size()) entryPieces_.resize(entry + 1, -1);
    int& slot = entryPieces_[entry];
    if (slot < 0) {
      slot = static_cast<int>(entries_.size());
      entries_.emplace_back();
    }
    kept = &entries_[static_cast<std::size_t>(slot)];
    // The address tells whether the pieces belong to this very answer. When another Resolution
    // with the same entry comes, they are rendered again over the old ones.
    if (kept->of == &r) return *kept;
    kept->of = &r;
  }
  for (std::size_t i = 0; i < kept->pieces.size(); ++i) {
    const bool dxcc = i == check.Fields.size();
    const std::size_t column =
        dxcc ? Index(CheckColumn::Dxcc) : Index(CheckColumn::Country) + 3 * i;
    std::string& piece = kept->pieces.at(i);
    piece.clear();
    writer_.AppendText(piece, column,
                       std::string_view(dxcc ? check.Dxcc.Resolved : check.Fields.at(i).Resolved));
  }
  return *kept;
}

// Builds one record in line_ and writes it in a single call. The pieces must be added in column
// order, because tsv has no names to tell the columns apart.
void CheckRecords::Write(const logcheck::QsoCheck& check, const Resolution& r) {
  using enum CheckColumn;
  const ResolvedPieces& resolved = PiecesOf(check, r);
  // The buffer keeps its size from record to record, so it stops growing once it has held the
  // longest line.
  used_ = 0;
  Text(Call, check.Call);
  Number(check.Number);
  Text(Date, check.Date);
  Text(Time, check.Time);
  Text(Band, check.Band);
  Put(statuses_.at(static_cast<std::size_t>(r.Status)));
  Put(verdicts_[Index(Verdict)].at(static_cast<std::size_t>(check.Overall)));
  std::size_t i = Index(LogCountry);
  for (std::size_t f = 0; f < check.Fields.size(); ++f) {
    const logcheck::FieldCheck& field = check.Fields[f];
    if (field.InLog) {
      Text(i, *field.InLog);
    } else {
      Put(empty_[i]);
    }
    Put(resolved.pieces[f]);
    Put(verdicts_[i + 2].at(static_cast<std::size_t>(field.Result)));
    i += 3;
  }
  if (check.Path) {
    AppendNumber(Bearing, check.Path->ShortBearing);
    AppendNumber(Distance, std::round(ConvertDistance(check.Path->ShortDistance, unit_)));
    Put(check.PathTo == logcheck::Target::Gridsquare ? toGridsquare_ : toEntity_);
  } else {
    // Covers bearing, distance and path_to, columns 19 to 21. Without a path they still need empty
    // pieces, or the later columns would move left.
    for (std::size_t column = Index(Bearing); column < Index(Error); ++column) {
      Put(empty_[column]);
    }
  }
  // A checked QSO has no error text; records with one are made by the reportError lambda in Check.
  Put(empty_[Index(Error)]);
  if (check.Dxcc.InLog) {
    Text(LogDxcc, *check.Dxcc.InLog);
  } else {
    Put(empty_[Index(LogDxcc)]);
  }
  Put(resolved.pieces.back());
  Put(verdicts_[Index(DxccVerdict)].at(static_cast<std::size_t>(check.Dxcc.Result)));
  Put(end_);
  writer_.WriteLine(std::string_view(line_.data(), used_));
}

void AddCheckCommand(Commands& commands) {
  // Parsing fills these options after this function has returned, so they are shared: the copy
  // held by the command's action keeps them alive until Check runs.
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
            // The validator's result is an error message, and an empty one means the value is
            // accepted. An empty file name is thus refused while parsing, before the log is
            // opened.
            return text.empty() ? std::string("expected a file name") : std::string();
          },
          "OUT.adi"));
  command.add_flag("--overwrite", options->overwrite, "change present fields that differ");
  command.add_flag("--all", options->all, "in the text report, a line for every QSO");
  command.add_option("LOG", options->log, "the ADIF log (.adi)")->required();
}

}  // namespace corvane::cli

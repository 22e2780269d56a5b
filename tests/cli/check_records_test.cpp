// check's records put together piece by piece (CheckRecords) against the plain form: the fields
// of each record (CheckRecordFields) written by RecordWriter::Write, in every format.

#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "cli/check_command.h"

namespace corvane::cli {
namespace {

using logcheck::QsoCheck;
using logcheck::Target;
using logcheck::Verdict;

struct Checked {
  QsoCheck check;
  Resolution resolution;
};

// QSOs that reach every kind of column: texts that need quoting or escaping, fields missing and
// present but empty, every verdict and status, paths to squares and entities, none at all, and
// numbers met again.
std::vector<Checked> Checks() {
  Resolution germany;
  germany.Status = ResolutionStatus::Resolved;
  germany.Entry = 3;
  germany.Country = "Fed. Rep. of Germany";
  germany.Continent = "EU";
  Resolution comma = germany;
  comma.Entry = 4;
  comma.Country = "Korea, \"Republic\" of";
  Resolution mobile;
  mobile.Status = ResolutionStatus::MaritimeMobile;
  Resolution none;
  none.Reason = "no entry matches";

  std::vector<Checked> checks;
  QsoCheck a;
  a.Number = 1;
  a.Call = "DL1ABC";
  a.Date = "20240315";
  a.Time = "1200";
  a.Band = "20m";
  a.Overall = Verdict::Differs;
  a.Fields[0] = {std::string_view("Germany"), "Fed. Rep. of Germany", Verdict::Same};
  a.Fields[1] = {std::nullopt, "EU", Verdict::MissingInLog};
  a.Fields[2] = {std::string_view("5"), "14", Verdict::Differs};
  a.Fields[3] = {std::string_view(), "28", Verdict::Differs};
  a.PathTo = Target::Entity;
  a.Path = Paths{92, 627.4, 272, 39366};
  checks.push_back({a, germany});
  checks.push_back({a, germany});  // the same numbers again, from what is kept

  QsoCheck b = a;
  b.Number = 2;
  b.Call = "HL1\tA\nB\r,\"x\"\x1b\xff";
  b.Band = "";
  b.Overall = Verdict::Same;
  b.Fields[0] = {std::string_view("Korea, \"Republic\" of"), "Korea, \"Republic\" of",
                 Verdict::Same};
  b.PathTo = Target::Gridsquare;
  b.Path = Paths{-0.0, 0.4, 180, 20015};
  checks.push_back({b, comma});
  b.Path = Paths{0.0, 12345.5, 180, 20015};
  checks.push_back({b, comma});

  QsoCheck c;
  c.Number = 3;
  c.Call = "W1ABC/MM";
  for (auto& field : c.Fields) field = {std::nullopt, "", Verdict::NotResolvable};
  checks.push_back({c, mobile});
  c.Number = 12345678901;
  c.Call = "";
  checks.push_back({c, none});
  return checks;
}

TEST(CheckRecords, WriteWhatThePlainFieldsGiveInEveryFormatAndUnit) {
  for (const RecordFormat format :
       {RecordFormat::Tsv, RecordFormat::Csv, RecordFormat::Json, RecordFormat::Text}) {
    for (const DistanceUnit unit :
         {DistanceUnit::Kilometres, DistanceUnit::StatuteMiles, DistanceUnit::NauticalMiles}) {
      SCOPED_TRACE(static_cast<int>(format) * 10 + static_cast<int>(unit));
      std::ostringstream plain;
      std::ostringstream pieces;
      RecordWriter plainWriter(plain, format, CheckColumns(), true, ',');
      RecordWriter piecesWriter(pieces, format, CheckColumns(), true, ',');
      CheckRecords records(piecesWriter, unit);
      std::vector<Field> fields;
      for (const Checked& checked : Checks()) {
        CheckRecordFields(checked.check, checked.resolution, unit, fields);
        plainWriter.Write(fields);
        records.Write(checked.check, checked.resolution);
      }
      EXPECT_EQ(pieces.str(), plain.str());
      EXPECT_FALSE(plain.str().empty());
    }
  }
}

// The resolved columns of an entry are formatted when it is first met and kept: entries met
// again in turn, between resolutions of no entry and Club Log's answers for the same entry
// number, each give their own columns.
TEST(CheckRecords, EntriesMetAgainGiveTheirOwnColumns) {
  std::deque<Resolution> kept;  // as CheckResolutions keeps them: one object per entry
  auto resolved = [&kept](int entry, std::string country, bool clubLog) -> const Resolution& {
    Resolution& r = kept.emplace_back();
    r.Status = ResolutionStatus::Resolved;
    r.Entry = entry;
    r.Country = std::move(country);
    r.FromClubLog = clubLog;
    return r;
  };
  const Resolution& germany = resolved(3, "Fed. Rep. of Germany", false);
  const Resolution& korea = resolved(4, "Korea, \"Republic\" of", false);
  const Resolution& clubLog = resolved(3, "Germany\tas Club Log has it", true);
  Resolution& mobile = kept.emplace_back();
  mobile.Status = ResolutionStatus::MaritimeMobile;
  // The resolved texts that the checks view, as CheckResolutions keeps them beside each entry.
  std::deque<std::string> texts;
  auto text = [&texts](std::string value) -> std::string_view {
    return texts.emplace_back(std::move(value));
  };
  auto checkOf = [&text](const Resolution& r, std::size_t number) {
    QsoCheck check;
    check.Number = number;
    check.Call = "DL1ABC";
    const bool known = r.Status == ResolutionStatus::Resolved;
    check.Fields[0] = {std::nullopt, known ? std::string_view(r.Country) : "",
                       known ? Verdict::MissingInLog : Verdict::NotResolvable};
    check.Fields[2] = {std::string_view("14"), known ? text(std::to_string(10 + r.Entry)) : "",
                       known ? Verdict::Same : Verdict::NotResolvable};
    check.Dxcc = {std::nullopt, known ? text(std::to_string(200 + r.Entry)) : "",
                  known ? Verdict::MissingInLog : Verdict::NotResolvable};
    return check;
  };
  const std::vector<const Resolution*> met = {&germany, &korea,  &germany, &clubLog,
                                              &germany, &mobile, &korea,   &clubLog};
  for (const RecordFormat format :
       {RecordFormat::Tsv, RecordFormat::Csv, RecordFormat::Json, RecordFormat::Text}) {
    SCOPED_TRACE(static_cast<int>(format));
    std::ostringstream plain;
    std::ostringstream pieces;
    RecordWriter plainWriter(plain, format, CheckColumns(), false, '.');
    RecordWriter piecesWriter(pieces, format, CheckColumns(), false, '.');
    CheckRecords records(piecesWriter, DistanceUnit::Kilometres);
    std::vector<Field> fields;
    for (std::size_t i = 0; i < met.size(); ++i) {
      const QsoCheck check = checkOf(*met[i], i + 1);
      CheckRecordFields(check, *met[i], DistanceUnit::Kilometres, fields);
      plainWriter.Write(fields);
      records.Write(check, *met[i]);
    }
    EXPECT_EQ(pieces.str(), plain.str());
  }
}

TEST(CheckRecords, ColumnsAreNamedInTheirOrder) {
  const std::vector<std::string>& columns = CheckColumns();
  ASSERT_EQ(columns.size(), Index(CheckColumn::Count));
  EXPECT_EQ(columns[Index(CheckColumn::Call)], "call");
  EXPECT_EQ(columns[Index(CheckColumn::LogCqz)], "log_cqz");
  EXPECT_EQ(columns[Index(CheckColumn::Bearing)], "bearing");
  EXPECT_EQ(columns[Index(CheckColumn::Error)], "error");
}

}  // namespace
}  // namespace corvane::cli

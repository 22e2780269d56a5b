// check's records put together piece by piece (CheckRecords) against the plain form: the fields
// of each record (CheckRecordFields) written by RecordWriter::Write, in every format.

#include <gtest/gtest.h>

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

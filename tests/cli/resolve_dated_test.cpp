// corvane-cli resolve with Club Log's data in the working folder: dated answers, the date
// options, and the columns dxcc, dxcc_entity and source.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_process.h"
#include "cli/one_line_at_a_time.h"
#include "cli/resolve_command.h"
#include "clublog_fixture.h"

namespace {

namespace fs = std::filesystem;
using Result = corvane::testing::CliResult;

std::vector<std::vector<std::string>> Rows(const std::string& tsv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(tsv);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = line.find('\t', start)) != std::string::npos; start = end + 1) {
      fields.push_back(line.substr(start, end - start));
    }
    fields.push_back(line.substr(start));
    rows.push_back(fields);
  }
  return rows;
}

// A country file of the fixture's entities, with the zones and offsets that Club Log lacks, in
// the provider's layout (one key or value per line).
std::string CountryFile() {
  auto property = [](const char* name, const char* kind, const std::string& value) {
    return std::string("\t\t<key>") + name + "</key>\n\t\t<" + kind + ">" + value + "</" + kind +
           ">\n";
  };
  auto entry = [&](const char* key, const char* country, const char* prefix, const char* cqz,
                   const char* ituz, const char* offset) {
    return std::string("\t<key>") + key + "</key>\n\t<dict>\n" +
           property("Country", "string", country) + property("Prefix", "string", prefix) +
           property("CQZone", "integer", cqz) + property("ITUZone", "integer", ituz) +
           property("Continent", "string", "XX") + property("Latitude", "real", "1.0") +
           property("Longitude", "real", "-2.0") + property("GMTOffset", "real", offset) +
           "\t\t<key>ExactCallsign</key>\n\t\t<false/>\n\t</dict>\n";
  };
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
         entry("K", "United States", "K", "5", "8", "-5.0") +
         entry("VK", "Australia", "VK", "30", "59", "10.0") +
         entry("VK9N", "Norfolk Island", "VK9N", "32", "60", "11.5") +
         entry("G", "England", "G", "14", "27", "0.0") +
         entry("GW", "Wales", "GW", "14", "27", "0.0") +
         entry("T8", "Palau", "T8", "27", "64", "9.0") + "</dict>\n</plist>\n";
}

class ResolveDated : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("corvane-resolve-dated-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    corvane::testing::ForgetCliStoredGrid();
    Write("cty.plist", CountryFile());
    const Result rebuilt = Run("rebuild");
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  Result Run(const std::string& arguments, const std::string& input = "") {
    return corvane::testing::RunCli(dir_, arguments, input);
  }

  fs::path dir_;
};

// The columns of a resolve record that these tests read.
enum {
  kCall = 0,
  kStatus = 1,
  kEntity = 3,
  kCqZone = 7,
  kItuZone = 8,
  kUtcOffset = 9,
  kLat = 11,
  kLong = 12,
  kError = 18,
  kDxcc = 19,
  kDxccEntity = 20,
  kSource = 21
};

TEST_F(ResolveDated, ClubLogDecidesByEachLinesDateOrTheDefault) {
  Write("cty.xml", corvane::testing::kClubLogFile);
  const std::string input =
      "VK9AB 1975-06-01\n"
      "VK9AB\t1976-06-01\n"
      "VK9AB  1975-12-01T12:00\n"
      "VK9AB\n"  // --date
      "GB6WW 20240615\n"
      "GB6WW 2024-07-01T00:00:00Z\n"
      "KC6MM 1990-10-12\n"
      "T88XX 2020-05-05\n"
      "K1ABC 1999-12-31\n"
      "K1ABC 2000-01-01\n"
      "KZ5AA 1978-01-01\n"
      "KZ5AA 1985-01-01\n"
      "K1ABC/MM 1990-01-01\n";
  const Result result = Run("resolve --format tsv --date 1975-01-01", input);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const struct {
    const char* call;
    const char* status;
    const char* entity;
    const char* cqZone;
    const char* ituZone;  // from the country file's entity of the same code
    const char* dxcc;
    const char* dxccEntity;
  } expected[] = {
      {"VK9AB", "resolved", "PAPUA TERRITORY", "28", "", "198", "PAPUA TERRITORY"},
      {"VK9AB", "resolved", "NORFOLK ISLAND", "32", "60", "189", "Norfolk Island"},
      {"VK9AB", "resolved", "AUSTRALIA", "30", "59", "150", "Australia"},
      {"VK9AB", "resolved", "PAPUA TERRITORY", "28", "", "198", "PAPUA TERRITORY"},
      {"GB6WW", "resolved", "WALES", "14", "27", "294", "Wales"},
      {"GB6WW", "resolved", "ENGLAND", "14", "27", "223", "England"},
      {"KC6MM", "resolved", "PALAU", "27", "64", "22", "Palau"},
      {"T88XX", "invalid operation", "", "", "", "", ""},
      {"K1ABC", "resolved", "UNITED STATES OF AMERICA", "5", "8", "291",
       "United States of America"},
      {"K1ABC", "resolved", "UNITED STATES OF AMERICA", "4", "8", "291",
       "United States of America"},
      {"KZ5AA", "resolved", "CANAL ZONE", "7", "", "44", "CANAL ZONE"},
      {"KZ5AA", "resolved", "UNITED STATES OF AMERICA", "5", "8", "291",
       "United States of America"},
      {"K1ABC/MM", "maritime mobile", "", "", "", "", ""},
  };
  const auto rows = Rows(result.out);
  ASSERT_EQ(rows.size(), std::size(expected)) << result.out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& row = rows[i];
    ASSERT_EQ(row.size(), corvane::cli::ResolveColumns().size());
    EXPECT_EQ(row[kCall], expected[i].call);
    EXPECT_EQ(row[kStatus], expected[i].status);
    EXPECT_EQ(row[kEntity], expected[i].entity);
    EXPECT_EQ(row[kCqZone], expected[i].cqZone);
    EXPECT_EQ(row[kItuZone], expected[i].ituZone);
    EXPECT_EQ(row[kDxcc], expected[i].dxcc);
    EXPECT_EQ(row[kDxccEntity], expected[i].dxccEntity);
    EXPECT_EQ(row[kSource], "clublog");
  }
  // Club Log's position, east positive as the file writes it (the country file says 2 west).
  EXPECT_EQ(rows[8][kLat], "40");
  EXPECT_EQ(rows[8][kLong], "-91");
  EXPECT_EQ(rows[8][kUtcOffset], "-5");
}

TEST_F(ResolveDated, EachCallOfALongRunAnswersAsItDoesAlone) {
  // A run formats the columns of a place once and reuses them for every call of that place;
  // calls whose places differ in any one field must not share them. Exceptions of one entity,
  // each differing from the entity in one field, and a call whose exact entry in the country
  // file gives another ITU zone and UTC offset.
  std::string clubLog = corvane::testing::kClubLogFile;
  const std::string exceptions =
      "  <exception><call>K2AA</call><entity>UNITED STATES OF AMERICA</entity><adif>291</adif>"
      "<cqz>5</cqz><cont>NA</cont><long>-91.00</long><lat>40.00</lat></exception>\n"
      "  <exception><call>K2AB</call><adif>291</adif></exception>\n"
      "  <exception><call>K2AC</call><entity>UNITED STATES OF AMERICA</entity><adif>291</adif>"
      "<cqz>5</cqz><cont>NA</cont><long>-91.00</long><lat>41.00</lat></exception>\n"
      "  <exception><call>K2AD</call><entity>UNITED STATES OF AMERICA</entity><adif>291</adif>"
      "<cqz>5</cqz><cont>NA</cont><long>-92.00</long><lat>40.00</lat></exception>\n"
      "  <exception><call>K2AE</call><entity>UNITED STATES OF AMERICA</entity><adif>291</adif>"
      "<cqz>3</cqz><cont>NA</cont><long>-91.00</long><lat>40.00</lat></exception>\n"
      "  <exception><call>K2AF</call><entity>UNITED STATES OF AMERICA</entity><adif>291</adif>"
      "<cqz>5</cqz><cont>SA</cont><long>-91.00</long><lat>40.00</lat></exception>\n"
      "  <exception><call>K2AG</call><entity>ALASKA</entity><adif>291</adif>"
      "<cqz>5</cqz><cont>NA</cont><long>-91.00</long><lat>40.00</lat></exception>\n"
      "  <exception><call>K2AH</call><entity>UNITED STATES OF AMERICA</entity><adif>6</adif>"
      "<cqz>5</cqz><cont>NA</cont><long>-91.00</long><lat>40.00</lat></exception>\n";
  clubLog.insert(clubLog.find("</exceptions>"), exceptions);
  // A zone exception of zone 0 gives another CQ zone than none does.
  clubLog.insert(clubLog.find("</zone_exceptions>"),
                 "  <zone_exception><call>K2ZZ</call><zone>0</zone>"
                 "<start>2000-01-01T00:00:00+00:00</start></zone_exception>\n");
  Write("cty.xml", clubLog);
  std::string countryFile = CountryFile();
  countryFile.insert(countryFile.rfind("</dict>"),
                     "\t<key>K2AJ</key>\n\t<dict>\n"
                     "\t\t<key>Country</key>\n\t\t<string>United States</string>\n"
                     "\t\t<key>Prefix</key>\n\t\t<string>K</string>\n"
                     "\t\t<key>CQZone</key>\n\t\t<integer>5</integer>\n"
                     "\t\t<key>ITUZone</key>\n\t\t<integer>7</integer>\n"
                     "\t\t<key>Continent</key>\n\t\t<string>XX</string>\n"
                     "\t\t<key>Latitude</key>\n\t\t<real>1.0</real>\n"
                     "\t\t<key>Longitude</key>\n\t\t<real>-2.0</real>\n"
                     "\t\t<key>GMTOffset</key>\n\t\t<real>-8.0</real>\n"
                     "\t\t<key>ExactCallsign</key>\n\t\t<true/>\n\t</dict>\n");
  Write("cty.plist", countryFile);
  ASSERT_EQ(Run("rebuild").status, 0);

  const std::vector<std::string> calls = {"K2AA",
                                          "K2AB",
                                          "K2AC",
                                          "K2AD",
                                          "K2AE",
                                          "K2AF",
                                          "K2AG",
                                          "K2AH",
                                          "K2AJ",
                                          "K1ABC",
                                          "K2AA",
                                          "K1ABC 1990-01-01",
                                          "K2AJ",
                                          "K2ZZ",
                                          "K2ZZ 1990-01-01",
                                          "VK9AB 1975-06-01",
                                          "VK9AB 1976-06-01"};
  std::string input;
  for (const std::string& call : calls) input += call + "\n";
  const std::string options = "resolve --format tsv --grid JO01 --date 2020-01-01";
  const Result together = Run(options, input);
  ASSERT_EQ(together.status, 0) << together.err;
  const auto rows = Rows(together.out);
  ASSERT_EQ(rows.size(), calls.size()) << together.out;
  // The local time and the grey line are those of the moment of each run.
  const std::size_t localTime = 10;
  const std::size_t greyLine = corvane::cli::ResolveColumns().size() - 1;
  std::set<std::vector<std::string>> distinct;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(calls[i]);
    const Result alone = Run(options, calls[i] + "\n");
    ASSERT_EQ(alone.status, 0) << alone.err;
    auto expected = Rows(alone.out).at(0);
    auto row = rows[i];
    for (auto* fields : {&expected, &row}) {
      fields->at(localTime).clear();
      fields->at(greyLine).clear();
    }
    EXPECT_EQ(row, expected);
    row[kCall].clear();
    distinct.insert(row);
  }
  // The places differ in their columns: of the 17 calls, K2AB (the entity's own fields), K2ZZ
  // in 1990 (the prefix's, before its zone exception of zone 0), K1ABC in 1990 (before its zone
  // exception), the second K2AA and the second K2AJ repeat K2AA's or K2AJ's.
  EXPECT_EQ(distinct.size(), 12U);
}

// The zones and Club Log's data are kept in the cache folder between runs: a later run answers
// from the copies as the first did from the files, a damaged copy is read past and written anew,
// and files that changed and cannot be read are reported in their order, zones first.
TEST_F(ResolveDated, LaterRunsAnswerFromTheKeptCopiesAsTheFirst) {
  Write("cty.xml", corvane::testing::kClubLogFile);
  const std::string input =
      "VK9AB 1975-06-01\nVK9AB 1976-06-01\nGB6WW 2024-06-02\nT88XX 2020-02-02\n"
      "K1ABC 2001-01-01\nKZ5AA 1985-01-01\nJA1ABC 2001-01-01\n";
  // The records without the local time, which moves on between runs.
  auto answers = [&] {
    const Result result = Run("resolve --format tsv", input);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    std::vector<std::vector<std::string>> rows = Rows(result.out);
    for (auto& row : rows) row.at(kLat - 1).clear();
    return rows;
  };
  const fs::path cache = dir_ / ".cache" / "corvane";
  auto copies = [&] {
    std::vector<std::pair<fs::path, fs::file_time_type>> found;
    for (const auto& entry : fs::directory_iterator(cache)) {
      found.emplace_back(entry.path(), fs::last_write_time(entry.path()));
    }
    std::sort(found.begin(), found.end());
    return found;
  };

  const auto first = answers();
  ASSERT_EQ(first.size(), 7U);
  EXPECT_EQ(first[0][kSource], "clublog");
  EXPECT_EQ(first[1][kUtcOffset], "11.5");  // the zones: from the country file
  const auto written = copies();
  ASSERT_EQ(written.size(), 2U);  // the zones' and Club Log's
  std::vector<std::string> whole;
  whole.reserve(written.size());
  for (const auto& [copy, time] : written) whole.push_back(corvane::testing::ReadAll(copy));
  EXPECT_EQ(answers(), first);
  EXPECT_EQ(copies(), written) << "the copies were used, not written anew";

  for (const auto& [copy, time] : written) {
    fs::resize_file(copy, fs::file_size(copy) - 20);
  }
  EXPECT_EQ(answers(), first);
  // Written whole again (by their bytes: some systems give file times in whole seconds).
  const auto rewritten = copies();
  ASSERT_EQ(rewritten.size(), 2U);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(corvane::testing::ReadAll(rewritten[i].first), whole[i]) << rewritten[i].first;
  }
  EXPECT_EQ(answers(), first);

  Write("cty.plist", "not xml");
  Write("cty.xml", "<clublog><prefixes>\n");
  const Result broken = Run("resolve --format tsv", "VK9AB 1975-06-01\n");
  EXPECT_EQ(broken.status, 0);
  // Each reason in the words of the system's XML reader.
  const std::string zonesStart =
      "corvane-cli: Cannot read zones from \"" + (dir_ / "cty.plist").string() + "\". ";
  const std::string zonesEnd = " (line 1); zones and UTC offsets are left empty.\n";
  const std::string clubLogStart =
      "corvane-cli: Cannot read Club Log's data from \"" + (dir_ / "cty.xml").string() + "\". ";
  const std::string clubLogEnd = " (line 2); entities come from the country file.\n";
  const std::size_t second = broken.err.find(clubLogStart);
  ASSERT_NE(second, std::string::npos) << broken.err;
  const std::string zonesLine = broken.err.substr(0, second);
  const std::string clubLogLine = broken.err.substr(second);
  EXPECT_TRUE(zonesLine.starts_with(zonesStart) && zonesLine.ends_with(zonesEnd)) << broken.err;
  EXPECT_TRUE(clubLogLine.ends_with(clubLogEnd)) << broken.err;
  EXPECT_EQ(std::count(broken.err.begin(), broken.err.end(), '\n'), 2) << broken.err;
}

TEST_F(ResolveDated, TheCompressedFileServesAsThePlainOne) {
  Write("cty.xml.gz", corvane::testing::Gzipped(corvane::testing::kClubLogFile));
  const Result result = Run("resolve --format tsv", "VK9AB 1975-06-01\n");
  EXPECT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(Rows(result.out).size(), 1U);
  EXPECT_EQ(Rows(result.out)[0][kDxcc], "198");
}

TEST_F(ResolveDated, WithoutClubLogTheCountryFileAnswersAndSaysSo) {
  const Result result = Run("resolve --format tsv", "VK9AB 1975-06-01\nGB6WW\nZZ9ZZ\n");
  EXPECT_EQ(result.status, 0) << result.err;
  const auto rows = Rows(result.out);
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0][kEntity], "Australia");
  EXPECT_EQ(rows[0][kDxcc], "150");
  EXPECT_EQ(rows[0][kSource], "countryfile");
  EXPECT_EQ(rows[1][kEntity], "England");
  EXPECT_EQ(rows[2][kStatus], "not resolvable");
  EXPECT_EQ(rows[2][kSource], "countryfile");
}

TEST_F(ResolveDated, ABrokenClubLogFileIsReportedAndTheCountryFileAnswers) {
  Write("cty.xml", "<clublog><prefixes>\n");
  const Result result = Run("resolve --format tsv", "VK9AB 1975-06-01\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("Cannot read Club Log's data from"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("(line 2); entities come from the country file."), std::string::npos)
      << result.err;
  ASSERT_EQ(Rows(result.out).size(), 1U);
  EXPECT_EQ(Rows(result.out)[0][kSource], "countryfile");
}

TEST_F(ResolveDated, ADateThatIsNoneIsAUsageErrorOrAnErrorRecord) {
  for (const char* bad : {"1975-13-01", "1975-1-1", "yesterday", "1975-01-01T25:00"}) {
    SCOPED_TRACE(bad);
    const Result result = Run(std::string("resolve --date ") + bad + " K1ABC");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(std::string("--date: '") + bad +
                              "' is no date: YYYY-MM-DD, YYYYMMDD or YYYY-MM-DDTHH:MM[:SS][Z]"),
              std::string::npos)
        << result.err;
  }
  // On a line: that line's record is an error, the others are answered. A last word that does
  // not start as a year is part of the call, as before.
  const Result result = Run("resolve --format tsv", "K1ABC 1975-13-01\nK1ABC\nK1ABC XY\n");
  EXPECT_EQ(result.status, 1);
  const auto rows = Rows(result.out);
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(rows[0][kCall], "K1ABC");
  EXPECT_EQ(rows[0][kStatus], "error");
  EXPECT_EQ(rows[0][kError],
            "'1975-13-01' is no date: YYYY-MM-DD, YYYYMMDD or YYYY-MM-DDTHH:MM[:SS][Z]");
  EXPECT_EQ(rows[1][kStatus], "resolved");
  EXPECT_EQ(rows[2][kCall], "K1ABC XY");
  EXPECT_EQ(rows[2][kStatus], "resolved");
}

#ifndef _WIN32  // a terminal made by the test itself
// Lines read in large batches are answered on several threads, Club Log's data shared between
// them: every format gives the bytes, the messages and the status that answering one line at a
// time gives.
TEST_F(ResolveDated, BatchesAnswerAsOneLineAtATime) {
  Write("cty.xml", corvane::testing::kClubLogFile);
  const std::vector<std::string> kinds = {"VK9AB 1975-06-01",
                                          "VK9AB",
                                          "GB6WW 20240615",
                                          "KC6MM 1990-10-12",
                                          "KZ5AA 1978-01-01",
                                          "K1ABC/MM 1990-01-01",
                                          "K1ABC 1975-13-01",
                                          "",
                                          "T88XX 2020-05-05\r",
                                          "QQ1ABC",
                                          "G1ABC/P",
                                          "GW1ABC 2000-01-01T12:00"};
  corvane::testing::ExpectBatchesAnswerAsOneLineAtATime(
      dir_, "resolve --header --grid JO01 --date 1976-02-01", kinds);
}
#endif

TEST_F(ResolveDated, CheckResolvesEachQsoAtItsDateAndTime) {
  Write("cty.xml", corvane::testing::kClubLogFile);
  Write("log.adi",
        "<ADIF_VER:5>3.1.4 <EOH>\n"
        "<CALL:5>VK9AB <QSO_DATE:8>19750601 <TIME_ON:4>1200 <EOR>\n"
        "<CALL:5>VK9AB <QSO_DATE:8>19760601 <TIME_ON:4>1200 <EOR>\n"
        "<CALL:5>GB6WW <QSO_DATE:8>20240630 <TIME_ON:6>235959 <EOR>\n"
        "<CALL:5>GB6WW <QSO_DATE:8>20240701 <TIME_ON:4>0000 <EOR>\n"
        "<CALL:5>T88XX <QSO_DATE:8>20200505 <TIME_ON:4>0000 <EOR>\n");
  const Result result = Run("check --format tsv log.adi");
  EXPECT_EQ(result.status, 0) << result.err;
  const auto rows = Rows(result.out);
  ASSERT_EQ(rows.size(), 5U) << result.out;
  constexpr std::size_t kCheckStatus = 5;
  constexpr std::size_t kCountry = 8;
  const char* expected[] = {"PAPUA TERRITORY", "NORFOLK ISLAND", "WALES", "ENGLAND", ""};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].at(kCountry), expected[i]);
  }
  EXPECT_EQ(rows[4].at(kCheckStatus), "invalid operation");
}

// A QSO made while a deleted entity existed counts among the deleted entities, apart from
// today's, in the text summary and in the summary that the record formats write to standard
// error; a log that names the deleted entity is judged by its code.
TEST_F(ResolveDated, CheckCountsDeletedEntitiesApart) {
  Write("cty.xml", corvane::testing::kClubLogFile);
  Write("log.adi",
        "<EOH>\n"
        "<CALL:5>VK9AB <QSO_DATE:8>19750601 <BAND:3>20M <MODE:2>CW <QSL_RCVD:1>Y "
        "<COUNTRY:15>Papua Territory <DXCC:3>198 <EOR>\n"
        "<CALL:5>KZ5AA <QSO_DATE:8>19780101 <BAND:3>40M <MODE:3>SSB <DXCC:2>44 <EOR>\n"
        "<CALL:5>VK9AB <QSO_DATE:8>19760601 <BAND:3>20M <MODE:2>CW "
        "<COUNTRY:15>Papua Territory <DXCC:3>198 <EOR>\n"
        "<CALL:5>K1ABC <QSO_DATE:8>20240101 <BAND:3>20M <MODE:3>FT8 <LOTW_QSL_RCVD:1>Y <EOR>\n");
  const Result text = Run("check log.adi");
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out,
            "VK9AB 19750601 20M: CONT missing, resolved OC; CQZ missing, resolved 28\n"
            "KZ5AA 19780101 40M: COUNTRY missing, resolved CANAL ZONE; CONT missing, resolved NA; "
            "CQZ missing, resolved 7\n"
            "VK9AB 19760601 20M: COUNTRY \"Papua Territory\", resolved NORFOLK ISLAND; CONT "
            "missing, resolved OC; CQZ missing, resolved 32; ITUZ missing, resolved 60; DXCC "
            "\"198\", resolved 189\n"
            "K1ABC 20240101 20M: COUNTRY missing, resolved UNITED STATES OF AMERICA; CONT missing, "
            "resolved NA; CQZ missing, resolved 4; ITUZ missing, resolved 8; DXCC missing, "
            "resolved 291\n"
            "Summary\n"
            "  QSOs read: 4\n"
            "  QSOs that differ: 1\n"
            "  fields missing: 12\n"
            "  entities worked: 4: CANAL ZONE; NORFOLK ISLAND; PAPUA TERRITORY; UNITED STATES OF "
            "AMERICA\n"
            "    20m: 3: NORFOLK ISLAND; PAPUA TERRITORY; UNITED STATES OF AMERICA\n"
            "    40m: 1: CANAL ZONE\n"
            "  DXCC entities: worked 2, confirmed 1\n"
            "    20m: worked 2, confirmed 1\n"
            "    CW: worked 1, confirmed 0\n"
            "    data: worked 1, confirmed 1\n"
            "  WAE-only entities worked (not counted above): 0\n"
            "  deleted DXCC entities (not counted above): worked 2, confirmed 1: CANAL ZONE; "
            "PAPUA TERRITORY\n"
            "    20m: worked 1, confirmed 1\n"
            "    40m: worked 1, confirmed 0\n"
            "    CW: worked 1, confirmed 1\n"
            "    phone: worked 1, confirmed 0\n");
  for (const char* format : {"tsv", "json"}) {
    SCOPED_TRACE(format);
    const Result records = Run(std::string("check --format ") + format + " log.adi");
    EXPECT_EQ(records.status, 0) << records.err;
    EXPECT_NE(records.err.find("summary: DXCC entities: worked 2, confirmed 1\n"
                               "summary:   20m: worked 2, confirmed 1\n"),
              std::string::npos)
        << records.err;
    EXPECT_NE(records.err.find("summary: deleted DXCC entities (not counted above): worked 2, "
                               "confirmed 1: CANAL ZONE; PAPUA TERRITORY\n"
                               "summary:   20m: worked 1, confirmed 1\n"),
              std::string::npos)
        << records.err;
  }
}

}  // namespace

// corvane-cli check run as a process on a small fixture country file: the report and the
// completed copy in full, the round trip, the refusal to write over the log, damaged logs.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>
#endif
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "cli/country_fixture.h"

namespace {

namespace fs = std::filesystem;

using Result = corvane::testing::CliResult;
using corvane::testing::ReadAll;

// Four entities with zones, positions (west positive, as the file has them) and offsets, then
// the entries of `more`.
std::string CountryFile(std::initializer_list<corvane::testing::FixtureEntity> more = {}) {
  // Each row gives prefix, name, continent, CQ zone, ITU zone, latitude and longitude. The
  // expected reports and copies below are worked out from these values, so changing a row changes
  // the resolved zones, distances and bearings throughout.
  return corvane::testing::CountryFileOf(
      {
          {"DL", "Fed. Rep. of Germany", "EU", "14", "28", "51.00", "-10.00"},
          {"G", "England", "EU", "14", "27", "52.77", "1.47"},
          {"JA", "Japan", "AS", "25", "45", "36.40", "-138.38"},
          {"K", "United States of America", "NA", "5", "8", "37.53", "91.67"},
      },
      more);
}

// A header, lowercase names, application-defined fields, a comment between QSOs; a wrong
// COUNTRY, missing ones, GRIDSQUARE and MY_GRIDSQUARE, a maritime mobile call, a QSO that needs
// nothing (COUNTRY in other letters, ITUZ with a leading zero) and one without BAND.
constexpr const char* kLog =
    "Log of G4XYZ\r\n"
    "<adif_ver:5>3.1.4 <programid:4>Test <EOH>\r\n"
    "<call:6>DL1ABC <qso_date:8>20240315 <time_on:4>1200 <band:3>20m <country:7>Germany "
    "<APP_TEST_X:3>a<b <eor>\r\n"
    "(worked on the beach)\r\n"
    "<CALL:6>JA1XYZ <QSO_DATE:8>20240315 <TIME_ON:4>1215 <BAND:3>20M <GRIDSQUARE:6>PM95tq "
    "<MY_GRIDSQUARE:4>IO91 <EOR>\r\n"
    "<CALL:8>K1ABC/MM <QSO_DATE:8>20240316 <TIME_ON:4>0800 <BAND:3>40m <EOR>\r\n"
    "<CALL:7>G4ABC/P <QSO_DATE:8>20240316 <TIME_ON:4>0815 <BAND:3>40m <COUNTRY:7>ENGLAND "
    "<CONT:2>eu <CQZ:2>14 <ITUZ:3>027 <GRIDSQUARE:4>IO91 <DISTANCE:2>89 <ANT_AZ:3>309 "
    "<EOR>\r\n"
    "<CALL:4>W1AW <QSO_DATE:8>20240317 <TIME_ON:6>235959 <COUNTRY:24>United States of "
    "America<EOR>\r\n";

// Gives each test its own folder, in which a country file has already been rebuilt into the list
// that check reads. The tests write log.adi there, run the program with names relative to the
// folder, and compare its output and the files it leaves.
class Check : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test's name together keep tests that run at the same time out of
    // each other's folders.
    dir_ = fs::temp_directory_path() /
           ("corvane-check-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process numbers come round again, so a folder left by a run that died could have the same
    // name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Runs without --grid are expected to add no DISTANCE or ANT_AZ, which a grid remembered from
    // elsewhere would upset.
    corvane::testing::ForgetCliStoredGrid();
    Write("cty.plist", CountryFile());
    // Needs the country file written just before. A fatal failure here makes GoogleTest skip the
    // test's body, so no test goes on without a list.
    ASSERT_EQ(Run("rebuild").status, 0);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps \r\n and \n as they are, which the byte comparisons and byte offsets rely
    // on. The stream is a temporary, so the file is closed before the next statement runs the
    // program.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Runs corvane-cli in the fixture folder with a "C" locale and empty standard input.
  Result Run(const std::string& arguments) { return corvane::testing::RunCli(dir_, arguments); }

  // The names in the folder besides the fixture's own files.
  std::vector<std::string> OtherFiles() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      // Names with a leading dot are passed over because the tests keep the cache and the captured
      // standard error under such names. What remains is a copy or a temporary, so an empty result
      // means that the run left neither.
      if (name != "cty.plist" && name != "ctylist.txt" && name != "log.adi" &&
          !name.starts_with(".")) {
        names.push_back(name);
      }
    }
    return names;
  }

  fs::path dir_;
};

// The summary counts 7 missing fields, three for DL1ABC and four for JA1XYZ: a missing DXCC has
// its place in the lines but not in this count. A COUNTRY that names no known entity does not make
// the QSO one that differs. W1AW stays unresolved since no key fits the call, although its COUNTRY
// is a known name. Bands 20m and 20M are counted as one.
TEST_F(Check, ReportAndCompletedCopyInFull) {
  Write("log.adi", kLog);
  // JO01 is the starting point for paths, but a QSO's own MY_GRIDSQUARE comes first: JA1XYZ is
  // measured from IO91. With no GRIDSQUARE, as for DL1ABC, the path goes to the entity's position.
  const Result result = Run("check --grid JO01 --write copy.adi log.adi");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // One line for each QSO that differs or lacks fields: the maritime mobile QSO has none.
  EXPECT_EQ(result.out,
            "DL1ABC 20240315 20m: COUNTRY \"Germany\" names no known entity, resolved Fed. Rep. "
            "of Germany; CONT missing, resolved EU; CQZ missing, resolved 14; ITUZ missing, "
            "resolved 28; DXCC missing, resolved 230\n"
            "JA1XYZ 20240315 20M: COUNTRY missing, resolved Japan; CONT missing, resolved AS; "
            "CQZ missing, resolved 25; ITUZ missing, resolved 45; DXCC missing, resolved 339\n"
            "G4ABC/P 20240316 40m: DXCC missing, resolved 223\n"
            "W1AW 20240317 -: not resolvable: no entry matches\n"
            "Summary\n"
            "  QSOs read: 5\n"
            "  QSOs that differ: 0\n"
            "  fields missing: 7\n"
            "  entities worked: 3: England; Fed. Rep. of Germany; Japan\n"
            "    20m: 2: Fed. Rep. of Germany; Japan\n"
            "    40m: 1: England\n"
            "  DXCC entities: worked 3, confirmed 0\n"
            "    20m: worked 2, confirmed 0\n"
            "    40m: worked 1, confirmed 0\n"
            "    no mode: worked 3, confirmed 0\n"
            "  WAE-only entities worked (not counted above): 0\n");
  // Missing fields added before <EOR>; the wrong COUNTRY kept; every other byte as it was.
  EXPECT_EQ(ReadAll(dir_ / "copy.adi"),
            "Log of G4XYZ\r\n"
            "<adif_ver:5>3.1.4 <programid:4>Test <EOH>\r\n"
            "<call:6>DL1ABC <qso_date:8>20240315 <time_on:4>1200 <band:3>20m <country:7>Germany "
            "<APP_TEST_X:3>a<b <CONT:2>EU <CQZ:2>14 <ITUZ:2>28 <DXCC:3>230 <DISTANCE:3>627 "
            "<ANT_AZ:2>92 <eor>\r\n"
            "(worked on the beach)\r\n"
            "<CALL:6>JA1XYZ <QSO_DATE:8>20240315 <TIME_ON:4>1215 <BAND:3>20M <GRIDSQUARE:6>PM95tq "
            "<MY_GRIDSQUARE:4>IO91 <COUNTRY:5>Japan <CONT:2>AS <CQZ:2>25 <ITUZ:2>45 <DXCC:3>339 "
            "<DISTANCE:4>9579 <ANT_AZ:2>31 <EOR>\r\n"
            "<CALL:8>K1ABC/MM <QSO_DATE:8>20240316 <TIME_ON:4>0800 <BAND:3>40m <EOR>\r\n"
            "<CALL:7>G4ABC/P <QSO_DATE:8>20240316 <TIME_ON:4>0815 <BAND:3>40m <COUNTRY:7>ENGLAND "
            "<CONT:2>eu <CQZ:2>14 <ITUZ:3>027 <GRIDSQUARE:4>IO91 <DISTANCE:2>89 <ANT_AZ:3>309 "
            "<DXCC:3>223 <EOR>\r\n"
            "<CALL:4>W1AW <QSO_DATE:8>20240317 <TIME_ON:6>235959 <COUNTRY:24>United States of "
            "America<EOR>\r\n");
  // The copy goes to another file, and the log itself keeps its bytes.
  EXPECT_EQ(ReadAll(dir_ / "log.adi"), kLog);
}

// Unlike the text report, which leaves out QSOs with nothing to say, the record formats give a
// line for the maritime mobile QSO too. The summary moves to standard error with a prefix on its
// lines, so standard output holds nothing but records.
TEST_F(Check, ProgramsGetOneRecordPerQsoAndTheSummaryOnStandardError) {
  Write("log.adi", kLog);
  const Result tsv = Run("check --grid JO01 --format tsv --header log.adi");
  EXPECT_EQ(tsv.status, 0) << tsv.err;
  std::istringstream lines(tsv.out);
  std::vector<std::string> records;
  for (std::string line; std::getline(lines, line);) records.push_back(line);
  // The header line and five QSOs. A fatal check, because the lines below index into the records.
  ASSERT_EQ(records.size(), 6U);
  EXPECT_EQ(records[0],
            "call\tqso\tdate\ttime\tband\tstatus\tverdict\tlog_country\tcountry\tcountry_verdict\t"
            "log_cont\tcont\tcont_verdict\tlog_cqz\tcqz\tcqz_verdict\tlog_ituz\tituz\tituz_"
            "verdict\tbearing\tdistance\tpath_to\terror\tlog_dxcc\tdxcc\tdxcc_verdict");
  // Fields the log does not have leave their log_ column empty, which shows as two tabs in a row
  // before the resolved value. The DXCC columns follow the error column instead of standing beside
  // the other fields.
  EXPECT_EQ(records[1],
            "DL1ABC\t1\t20240315\t1200\t20m\tresolved\tunknown name\tGermany\tFed. Rep. of "
            "Germany\tunknown name\t\tEU\tmissing in log\t\t14\tmissing in log\t\t28\tmissing "
            "in log\t92\t627\tentity\t\t\t230\tmissing in log");
  EXPECT_EQ(tsv.err,
            "summary: QSOs read: 5\nsummary: QSOs that differ: 0\nsummary: fields missing: 7\n"
            "summary: entities worked: 3: England; Fed. Rep. of Germany; Japan\n"
            "summary:   20m: 2: Fed. Rep. of Germany; Japan\nsummary:   40m: 1: England\n"
            "summary: DXCC entities: worked 3, confirmed 0\n"
            "summary:   20m: worked 2, confirmed 0\nsummary:   40m: worked 1, confirmed 0\n"
            "summary:   no mode: worked 3, confirmed 0\n"
            "summary: WAE-only entities worked (not counted above): 0\n");

  const Result json = Run("check --grid JO01 --units mi --format json log.adi");
  EXPECT_EQ(json.status, 0) << json.err;
  std::istringstream jsonLines(json.out);
  std::vector<nlohmann::json> objects;
  for (std::string line; std::getline(jsonLines, line);) {
    // Parsing throws on anything but one complete JSON value, so this also holds the output to one
    // object per line.
    objects.push_back(nlohmann::json::parse(line));
  }
  ASSERT_EQ(objects.size(), 5U);
  // The QSO number is a JSON number, whereas the DXCC code further down is a string. A field
  // absent from the log is null, not an empty string, which keeps it apart from one that is
  // present but empty.
  EXPECT_EQ(objects[1]["qso"], 2);
  EXPECT_EQ(objects[1]["distance"], 5952);  // 9579 km in statute miles
  EXPECT_TRUE(objects[1]["log_country"].is_null());
  EXPECT_EQ(objects[2]["status"], "maritime mobile");
  EXPECT_EQ(objects[3]["verdict"], "missing in log");  // DXCC only
  EXPECT_EQ(objects[3]["cqz_verdict"], "same");
  EXPECT_EQ(objects[3]["dxcc"], "223");
  EXPECT_TRUE(objects[3]["log_dxcc"].is_null());
  EXPECT_EQ(objects[4]["verdict"], "not resolvable");
}

TEST_F(Check, OverwriteChangesOnlyTheFieldsThatDiffer) {
  Write("log.adi",
        "<CALL:6>DL1ABC <COUNTRY:7>Germany <CONT:2>EU <CQZ:2>15 <ITUZ:3>028 <ANT_AZ:2>92 "
        "<EOR>\n"
        "<CALL:6>DL2ABC <COUNTRY:18>FED REP OF GERMANY <cqz:1>5 <EOR>\n");
  // In the first QSO the zone 15 becomes 14 and the unknown name Germany is replaced, while 028
  // stays because it equals 28 as a number. In the second, FED REP OF GERMANY stays because it
  // differs from the entity's name just in case and punctuation. A changed field keeps its place
  // and the spelling of its tag, and its length follows the new value: <cqz:1>5 becomes <cqz:2>14.
  const Result result = Run("check --grid JO01 --overwrite --write copy.adi log.adi");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadAll(dir_ / "copy.adi"),
            "<CALL:6>DL1ABC <COUNTRY:20>Fed. Rep. of Germany <CONT:2>EU <CQZ:2>14 <ITUZ:3>028 "
            "<ANT_AZ:2>92 <DXCC:3>230 <DISTANCE:3>627 <EOR>\n"
            "<CALL:6>DL2ABC <COUNTRY:18>FED REP OF GERMANY <cqz:2>14 <CONT:2>EU <ITUZ:2>28 "
            "<DXCC:3>230 <DISTANCE:3>627 <ANT_AZ:2>92 <EOR>\n");
}

TEST_F(Check, WritingALogThatNeedsNothingGivesTheSameBytes) {
  Write("log.adi", kLog);
  // The first run adds what is missing, so its copy is a log with nothing left to add. Running
  // check on that copy must then change no byte, even though COUNTRY "Germany" is still unresolved
  // as a name.
  ASSERT_EQ(Run("check --grid JO01 --write copy.adi log.adi").status, 0);
  const Result again = Run("check --grid JO01 --write copy2.adi copy.adi");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadAll(dir_ / "copy2.adi"), ReadAll(dir_ / "copy.adi"));
  // Also when the copy replaces an existing file.
  ASSERT_EQ(Run("check --grid JO01 --write copy2.adi copy.adi").status, 0);
  EXPECT_EQ(ReadAll(dir_ / "copy2.adi"), ReadAll(dir_ / "copy.adi"));
}

TEST_F(Check, RefusesToWriteOverTheLogUnderAnyName) {
  Write("log.adi", kLog);
  // A hard link is the same file under a second name, so comparing paths would not notice it.
  fs::create_hard_link(dir_ / "log.adi", dir_ / "hard.adi");
  std::vector<const char*> names = {"log.adi", "./log.adi", "hard.adi"};
#ifndef _WIN32  // a symbolic link needs a privilege on Windows
  // The target is relative to the folder of the link, so it points at the log beside it.
  fs::create_symlink("log.adi", dir_ / "link.adi");
  names.push_back("link.adi");
#endif
  for (const char* out : names) {
    SCOPED_TRACE(out);
    const Result result = Run(std::string("check --grid JO01 --write ") + out + " log.adi");
    EXPECT_EQ(result.status, 1);
    // The refusal comes before any reporting: not even the first QSO's line is printed.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, std::string("corvane-cli: --write ") + out +
                              " is the log log.adi itself: write the copy to another file\n");
    EXPECT_EQ(ReadAll(dir_ / "log.adi"), kLog);
  }
}

// The two good QSOs take 21 bytes each, so the damage starts at offset 42, where the bad field's
// tag opens. The two cases that report 56 have a whole <CALL:5>G4ABC and a space before the
// trouble, 14 bytes more.
TEST_F(Check, DamagedLogReportsTheQsosBeforeAndWritesNothing) {
  const std::string good = "<CALL:6>DL1ABC <EOR>\n<CALL:6>JA1XYZ <EOR>\n";
  struct Case {
    const char* name;
    // A std::string and not a C string, because one tail holds a NUL byte, which needs an explicit
    // length to get in.
    std::string tail;
    const char* message;
  };
  const Case cases[] = {
      {"truncated field", "<CALL:6>G4A",
       "QSO 3, byte offset 42: the field CALL (length 6) runs past the end of the file"},
      {"length past the end", "<CALL:60>G4ABC <EOR>\n",
       "QSO 3, byte offset 42: the field CALL (length 60) runs past the end of the file"},
      {"no <EOR> at the end", "<CALL:5>G4ABC ",
       "QSO 3, byte offset 56: the file ends without an <EOR>"},
      {"length no number", "<CALL:5x>G4ABC <EOR>",
       "QSO 3, byte offset 42: the length \"5x\" of the field CALL is not a number"},
      {"field without a name", "<:5>G4ABC <EOR>", "QSO 3, byte offset 42: the field has no name"},
      {"binary bytes", std::string("<CALL:5>G4ABC <\x01\xff\0>", 18) + "<EOR>",
       "QSO 3, byte offset 56: the tag never closes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("log.adi", good + c.tail);
    // Clears what an earlier case might have left, so that a copy found afterwards belongs to this
    // run.
    fs::remove(dir_ / "copy.adi");
    const Result result = Run("check --grid JO01 --format tsv --write copy.adi log.adi");
    EXPECT_EQ(result.status, 1);
    std::istringstream lines(result.out);
    std::vector<std::string> records;
    for (std::string line; std::getline(lines, line);) records.push_back(line);
    // The two good QSOs and one record for the error. Reading stops there, as nothing after the
    // damage can be relied on to start a field.
    ASSERT_EQ(records.size(), 3U) << result.out;
    EXPECT_TRUE(records[0].starts_with("DL1ABC\t1\t"));
    EXPECT_TRUE(records[1].starts_with("JA1XYZ\t2\t"));
    // The error record carries the number of the QSO being read but no call, date, time or band.
    // The summary still counts 2, since the third QSO was not read to its end.
    EXPECT_TRUE(records[2].starts_with("\t3\t\t\t\terror\t")) << records[2];
    EXPECT_NE(records[2].find(c.message), std::string::npos) << records[2];
    EXPECT_NE(result.err.find("summary: QSOs read: 2\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(std::string("corvane-cli: log.adi: ") + c.message), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("; no copy written\n"), std::string::npos) << result.err;
    // Neither copy.adi nor a temporary of it may remain once the log proves damaged.
    EXPECT_EQ(OtherFiles(), std::vector<std::string>());
  }
}

TEST_F(Check, TextReportShowsLineBreaksInFieldsAsEscapes) {
  // A CALL and a BAND holding line breaks: each would otherwise fake lines of the report.
  Write("log.adi", "<CALL:14>DL1ABC\r\nFAKE 1 <BAND:11>20m\nSummary <EOR>\n");
  // ADIF values are taken by length, so line breaks can lie inside them: 14 bytes cover DL1ABC,
  // the two break characters and FAKE 1. The report has to show them as \r and \n to keep one QSO
  // on one line.
  const Result result = Run("check log.adi");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("DL1ABC\\r\\nFAKE 1 - 20m\\nSummary: COUNTRY missing"))
      << result.out;
  std::istringstream lines(result.out);
  int summaries = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(line.starts_with("FAKE")) << result.out;
    summaries += line == "Summary" ? 1 : 0;
  }
  // Just the report's own heading counts; the one inside BAND must not start a line.
  EXPECT_EQ(summaries, 1) << result.out;
}

TEST_F(Check, HeaderTextWithAngleBracketsIsHeaderTextAndHeaderErrorsSayHeader) {
  // <MyLog> has no length, so it is read as plain header text and not as a damaged field. In the
  // second log the field does have one, and "Log" with its line break puts it at offset 4.
  Write("log.adi", "Exported by <MyLog>\n<PROGRAMID:2>Me <EOH>\n<CALL:6>DL1ABC <EOR>\n");
  const Result good = Run("check --format tsv log.adi");
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_TRUE(good.out.starts_with("DL1ABC\t1\t")) << good.out;

  Write("log.adi", "Log\n<ADIF_VER:50>3.1.4 <EOH>\n");
  const Result bad = Run("check --format tsv --write copy.adi log.adi");
  EXPECT_EQ(bad.status, 1);
  // An error in the header belongs to no QSO, so the number column is empty too. Of the 26
  // columns, the status is the 6th and the message the 23rd, and the three trailing tabs stand for
  // the empty DXCC columns.
  EXPECT_EQ(bad.out,
            "\t\t\t\t\terror\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\theader, byte offset 4: the field "
            "ADIF_VER (length 50) runs past the end of the file\t\t\t\n");
  EXPECT_NE(bad.err.find("corvane-cli: log.adi: header, byte offset 4: "), std::string::npos)
      << bad.err;
  EXPECT_EQ(OtherFiles(), std::vector<std::string>());
}

#ifndef _WIN32  // FIFOs, links and signals made by the test itself
TEST_F(Check, AnOutThatIsNoRegularFileIsWrittenStraightNeverReplaced) {
  Write("log.adi", "<CALL:6>DL1ABC <EOR>\n");
  const std::string copy =
      "<CALL:6>DL1ABC <COUNTRY:20>Fed. Rep. of Germany <CONT:2>EU <CQZ:2>14 "
      "<ITUZ:2>28 <DXCC:3>230 <EOR>\n";
  // A FIFO shows whether the program writes into the given path or puts a finished file in its
  // place: a replacement would leave a regular file there and the reader with nothing.
  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir_ / "fifo", dir_ / "link");
  for (const char* out : {"fifo", "link"}) {
    SCOPED_TRACE(out);
    // The reading end held open first, so that the program's open does not wait.
    const int reader = ::open((dir_ / "fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // Run returns after the program has ended, and nobody reads until then. That works because the
    // copy is less than 100 bytes and fits in the pipe's buffer.
    const Result result = Run(std::string("check --write ") + out + " log.adi");
    EXPECT_EQ(result.status, 0) << result.err;
    char buffer[4096];
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    // read gives -1 when it fails; without the limit at 0 that would become a huge length for the
    // string.
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), copy);
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir_ / "fifo")));
    // symlink_status looks at the link itself, so this fails if the link was replaced by a file,
    // even though the FIFO behind it is still there.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir_ / "link")));
  }
  // "-": the copy on standard output, the report on standard error.
  const Result out = Run("check --write - log.adi");
  // With the copy on standard output, the report has to go elsewhere to keep the ADIF text clean
  // of it. Date and band are absent from this QSO and show as "-".
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, copy);
  EXPECT_TRUE(out.err.starts_with("DL1ABC - -: COUNTRY missing")) << out.err;
  EXPECT_FALSE(fs::exists(dir_ / "-"));
}

TEST_F(Check, AClosedStandardOutputCutsTheReportButNotTheCopy) {
  std::string log;
  // The report has a line of well over 100 characters for each of these QSOs, more than a pipe
  // holds by default on Linux, so the program is bound to notice that nobody reads.
  for (int i = 0; i < 2000; ++i) log += "<CALL:6>DL1ABC <EOR>\n";
  Write("log.adi", log);
  ASSERT_EQ(::mkfifo((dir_ / "out").c_str(), 0600), 0);
  // Opened before the program starts, so that opening the FIFO for writing does not wait for a
  // reader.
  const int reader = ::open((dir_ / "out").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // Started as a Process and not through Run, since the test has to act while the program is
  // running.
  corvane::testing::ProcessSetup setup;
  setup.program = CORVANE_CLI;
  setup.arguments = {"check", "--write", "copy.adi", "log.adi"};
  setup.folder = dir_;
  setup.environment = {{"LC_ALL", "C"},
                       {"XDG_CONFIG_HOME", dir_.string()},
                       {"XDG_CACHE_HOME", (dir_ / ".cache").string()}};
  setup.input = "/dev/null";
  setup.output = dir_ / "out";
  setup.error = dir_ / ".stderr";
  corvane::testing::Process process(setup);
  // The program has its end open once it runs: closing the only reader closes its output.
  ::close(reader);
  // Status 3 is the program's own exit; a run ended by the broken pipe's signal would give -1. The
  // report is cut without a message on standard error.
  EXPECT_EQ(process.Wait(), 3);
  EXPECT_EQ(ReadAll(dir_ / ".stderr"), "");
  const std::string copy = ReadAll(dir_ / "copy.adi");
  // One line for each QSO shows that the copy is complete, although the report was cut.
  EXPECT_EQ(std::count(copy.begin(), copy.end(), '\n'), 2000);
  EXPECT_TRUE(
      copy.ends_with("<CALL:6>DL1ABC <COUNTRY:20>Fed. Rep. of Germany <CONT:2>EU "
                     "<CQZ:2>14 <ITUZ:2>28 <DXCC:3>230 <EOR>\n"));
}

TEST_F(Check, AnInterruptedRunLeavesNoTemporary) {
  std::string log;
  // 300000 QSOs of 40 bytes make a log of 12 MB, which gives the loop below time to see the
  // temporary before the copy is finished.
  for (int i = 0; i < 300000; ++i) log += "<CALL:6>DL1ABC <GRIDSQUARE:4>JO62 <EOR>\n";
  Write("log.adi", log);
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    corvane::testing::ProcessSetup setup;
    setup.program = CORVANE_CLI;
    setup.arguments = {"check", "--grid", "JO01", "--write", "copy.adi", "log.adi"};
    setup.folder = dir_;
    setup.environment = {{"LC_ALL", "C"},
                         {"XDG_CONFIG_HOME", dir_.string()},
                         {"XDG_CACHE_HOME", (dir_ / ".cache").string()}};
    setup.input = "/dev/null";
    setup.output = "/dev/null";
    setup.error = dir_ / ".stderr";
    corvane::testing::Process process(setup);
    // Waits until the copy's temporary is there, then interrupts.
    bool seen = false;
    // Looks every 10 ms, for about a minute at most, so a run that never makes a temporary fails
    // the test instead of hanging it.
    for (int i = 0; i < 6000 && !seen; ++i) {
      for (const std::string& name : OtherFiles()) seen = seen || name.starts_with("copy.adi.tmp-");
      if (!seen) ::usleep(10000);
    }
    ASSERT_TRUE(seen);
    process.Signal(signal);
    EXPECT_EQ(process.Wait(), -1);  // ended by the signal
    // Covers copy.adi as well as its temporary: an interrupted run must not leave a partial copy
    // under the final name either.
    EXPECT_EQ(OtherFiles(), std::vector<std::string>());
  }
}

TEST_F(Check, TemporariesOfEarlierRunsAreRemovedAtTheNextWrite) {
  Write("log.adi", "<CALL:6>DL1ABC <EOR>\n");
  // The age of a temporary decides whether it is left over. One changed an hour ago is older than
  // the run about to start; one dated an hour ahead stands for a file that another run is still
  // writing.
  const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto hourAhead = fs::file_time_type::clock::now() + std::chrono::hours(1);
  struct Case {
    const char* name;
    fs::file_time_type changed;
    bool removed;
  };
  // A temporary is named after its target, then ".tmp-" and ten characters. "notours" has seven,
  // so that file stays although it is old and begins like the others.
  const Case cases[] = {
      {"copy.adi.tmp-0123456789", hourAgo, true},
      {"copy.adi.tmp-abcdefghij", hourAhead, false},  // another run's, still being written
      {"other.adi.tmp-0123456789", hourAgo, false},   // another file's
      {"copy.adi.tmp-notours", hourAgo, false},       // not of our naming
  };
  for (const Case& c : cases) {
    Write(c.name, "old");
    // Has to follow the writing, which sets the time of change to the present.
    fs::last_write_time(dir_ / c.name, c.changed);
  }
  EXPECT_EQ(Run("check --write copy.adi log.adi").status, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed);
  }

  // The same for the kept zones: a temporary of the kept copy goes when the copy is written anew.
  fs::path kept;
  // The run above kept its zones here, as the one file in the folder; the next check makes sure
  // that it is the right one.
  for (const auto& entry : fs::directory_iterator(dir_ / ".cache" / "corvane")) kept = entry.path();
  ASSERT_TRUE(kept.filename().string().starts_with("zones-")) << kept;
  const fs::path stale = kept.string() + ".tmp-0123456789";
  // The stream closes at the end of this statement, so the time set next is not overwritten by a
  // late flush.
  std::ofstream(stale) << "corvane zones 1\n";
  fs::last_write_time(stale, hourAgo);
  // One more line break is enough to make the kept zones out of date. The next check then writes
  // them anew, and that writing clears the old temporary, without any --write.
  Write("cty.plist", CountryFile() + "\n");  // another version: its zones are kept anew
  EXPECT_EQ(Run("check log.adi").status, 0);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(kept));
}
#endif

TEST_F(Check, OnlyRegularFilesAreRead) {
#ifndef _WIN32  // Windows has no FIFO in a folder
  // Opening a FIFO that has no writer would wait for one, so the program has to refuse it by its
  // type; otherwise this run would not end.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.adi").c_str(), 0600), 0);
  const Result fifo = Run("check fifo.adi");
  EXPECT_EQ(fifo.status, 1);
  EXPECT_NE(fifo.err.find("It is a"), std::string::npos) << fifo.err;
#endif
  const Result missing = Run("check missing.adi");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("Cannot open file \"missing.adi\""), std::string::npos) << missing.err;
}

// A LoTW download: its header text, a QSO confirmed on CW with the same entity spelled another
// way, a WAE-only entity, a zone that the entity's other entries carry (the fixture's United
// States entries K and KL7 carry CQ zones 5 and 1), and the end mark after the last record.
constexpr const char* kLotwLog =
    "ARRL Logbook of the World Status Report\n"
    "<PROGRAMID:4>LoTW\n<eoh>\n"
    "<CALL:6>JA1XYZ\n<BAND:3>20M\n<MODE:2>CW\n<QSO_DATE:8>20240101\n<QSL_RCVD:1>Y\n"
    "<COUNTRY:5>JAPAN\n<DXCC:3>339\n<CQZ:2>25\n<ITUZ:2>45\n<CONT:2>AS\n<eor>\n\n"
    "<CALL:6>IT9ABC\n<BAND:3>40M\n<MODE:3>FT8\n<QSO_DATE:8>20240102\n<LOTW_QSL_RCVD:1>Y\n"
    "<eor>\n\n"
    "<CALL:5>K1ABC\n<BAND:3>40M\n<MODE:3>SSB\n<QSO_DATE:8>20240103\n<COUNTRY:13>United "
    "States\n<DXCC:3>291\n<CQZ:1>1\n<ITUZ:1>8\n<CONT:2>NA\n<eor>\n\n"
    "<CALL:6>DL1ABC\n<BAND:3>40M\n<MODE:2>CW\n<QSO_DATE:8>20240104\n<COUNTRY:7>Austria\n"
    "<DXCC:3>206\n<CQZ:2>14\n<ITUZ:2>28\n<CONT:2>EU\n<eor>\n\n"
    "<APP_LoTW_EOF>\n";

// JA1XYZ and IT9ABC are confirmed, one by QSL_RCVD and the other by LOTW_QSL_RCVD. IT9ABC counts
// among the DXCC entities through its code 248, which is why worked is 4 while Sicily is also
// listed as WAE only. K1ABC has no line: zone 1 is not the resolved 5, but another United States
// entry carries it, so it is possible and not a difference.
TEST_F(Check, JudgesEntitiesReadsLotwDownloadsAndCountsDxccEntities) {
  // The fixture's entities, and Sicily (WAE only) and the United States' KL7 entry beside them.
  Write("cty.plist", CountryFile({{"IT9", "Sicily", "EU", "15", "28", "37.50", "-14.00", "*IT9"},
                                  {"KL7", "United States of America", "NA", "1", "1", "61.40",
                                   "148.87", "K", "-9.0"}}));
  // SetUp built the list from the smaller country file, so it has to be built again before Sicily
  // and KL7 are known.
  ASSERT_EQ(Run("rebuild").status, 0);
  Write("log.adi", kLotwLog);

  const Result result = Run("check --grid JO01 --write copy.adi log.adi");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "IT9ABC 20240102 40M: COUNTRY missing, resolved Sicily; CONT missing, resolved EU; "
            "CQZ missing, resolved 15; ITUZ missing, resolved 28; DXCC missing, resolved 248\n"
            "DL1ABC 20240104 40M: COUNTRY \"Austria\", resolved Fed. Rep. of Germany; DXCC "
            "\"206\", resolved 230\n"
            "Summary\n"
            "  QSOs read: 4\n"
            "  QSOs that differ: 1\n"
            "  fields missing: 4\n"
            "  entities worked: 4: Fed. Rep. of Germany; Japan; Sicily; United States of "
            "America\n"
            "    20m: 1: Japan\n"
            "    40m: 3: Fed. Rep. of Germany; Sicily; United States of America\n"
            "  DXCC entities: worked 4, confirmed 2\n"
            "    20m: worked 1, confirmed 1\n"
            "    40m: worked 3, confirmed 1\n"
            "    CW: worked 2, confirmed 1\n"
            "    phone: worked 1, confirmed 0\n"
            "    data: worked 1, confirmed 1\n"
            "  WAE-only entities worked (not counted above): 1: Sicily\n");
  // The end mark kept; the WAE-only entity written as its DXCC parent; the names of the same
  // entity and the possible zone kept, the differing entity kept without --overwrite.
  std::string expected = kLotwLog;
  // Each pair names the last field of a QSO and what is added after it. The line break in the
  // marks matters: the text added for IT9ABC holds <CONT:2>EU followed by a space, so the search
  // for <CONT:2>EU and a line break still finds DL1ABC's field.
  const std::pair<const char*, const char*> added[] = {
      {"<CONT:2>AS\n", "<DISTANCE:4>9388 <ANT_AZ:2>33 "},
      {"<LOTW_QSL_RCVD:1>Y\n",
       "<COUNTRY:5>Italy <CONT:2>EU <CQZ:2>15 <ITUZ:2>28 <DXCC:3>248 <DISTANCE:4>1859 "
       "<ANT_AZ:3>142 "},
      {"<CONT:2>NA\n", "<DISTANCE:4>7001 <ANT_AZ:3>297 "},
      {"<CONT:2>EU\n", "<DISTANCE:3>627 <ANT_AZ:2>92 "},
  };
  for (const auto& [after, fields] : added) {
    expected.insert(expected.find(after) + std::string_view(after).size(), fields);
  }
  EXPECT_EQ(ReadAll(dir_ / "copy.adi"), expected);

  // --overwrite changes the other entity, never the same one spelled otherwise or a possible
  // zone; --all lists every QSO.
  const Result over = Run("check --grid JO01 --all --overwrite --write over.adi log.adi");
  EXPECT_EQ(over.status, 0) << over.err;
  const std::string overwritten = ReadAll(dir_ / "over.adi");
  // Even with --overwrite, the other spelling of the country and the possible zone 1 stay as the
  // log has them.
  EXPECT_NE(overwritten.find("<COUNTRY:13>United States\n<DXCC:3>291\n<CQZ:1>1\n"),
            std::string::npos);
  EXPECT_NE(overwritten.find("<COUNTRY:20>Fed. Rep. of Germany\n<DXCC:3>230\n"), std::string::npos)
      << overwritten;
  EXPECT_TRUE(
      over.out.starts_with("JA1XYZ 20240101 20M: same\n"
                           "IT9ABC 20240102 40M: COUNTRY missing"))
      << over.out;
  // Without --all this QSO is left out of the report, because a possible zone is neither a
  // difference nor a missing field.
  EXPECT_NE(over.out.find("\nK1ABC 20240103 40M: CQZ \"1\" possible, resolved 5\n"),
            std::string::npos)
      << over.out;

  // Programs get the verdicts of the DXCC code in the last three columns.
  const Result tsv = Run("check --format tsv log.adi");
  std::istringstream lines(tsv.out);
  std::vector<std::string> tails;
  for (std::string line; std::getline(lines, line);) {
    // Steps back over three tabs from the end of the line and takes what follows the third. For
    // IT9ABC the first of the three columns is empty, so its tail begins with a tab.
    std::size_t at = line.size();
    for (int tabs = 0; tabs < 3; ++tabs) at = line.rfind('\t', at - 1);
    tails.push_back(line.substr(at + 1));
  }
  EXPECT_EQ(tails, (std::vector<std::string>{"339\t339\tsame", "\t248\tmissing in log",
                                             "291\t291\tsame", "206\t230\tdiffers"}));
}

TEST_F(Check, HelpDescribesCheck) {
  const Result help = Run("check --help");
  EXPECT_EQ(help.status, 0);
  for (const char* text :
       {"check [--dir DIR]", "[--write OUT.adi] [--overwrite] [--all]", "LOG.adi",
        "same, differs, missing in log, not resolvable, possible or unknown name",
        "log_dxcc, dxcc, dxcc_verdict"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  const Result noLog = Run("check");
  // Status 2 marks a wrong command line, here one without a log; runs that fail on a file they
  // were given end with 1.
  EXPECT_EQ(noLog.status, 2);
  EXPECT_NE(noLog.err.find("LOG"), std::string::npos) << noLog.err;
}

}  // namespace

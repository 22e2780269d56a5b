// corvane-cli resolve run as a process: whole calls against the shared country file, and one
// record per input in every format, errors included.

#include <gtest/gtest.h>
#include <unistd.h>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "cli/one_line_at_a_time.h"
#include "shared_data.h"

namespace {

namespace fs = std::filesystem;

using Result = corvane::testing::CliResult;
using corvane::testing::ReadAll;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// The columns, by number, as the header names them.
enum Column {
  kCall,
  kStatus,
  kReason,
  kEntity,
  kMainPrefix,
  kWaeOnly,
  kContinent,
  kCqZone,
  kItuZone,
  kUtcOffset,
  kLocalTime,
  kLat,
  kLong,
  kGrid,
  kShortBearing,
  kShortDistance,
  kLongBearing,
  kLongDistance,
  kError,
  kDxcc,
  kDxccEntity,
  kSource,
  kSunrise,
  kSunset,
  kMySunrise,
  kMySunset,
  kGreyLine,
  kColumnCount
};
constexpr const char* kHeader =
    "call\tstatus\treason\tentity\tmain_prefix\twae_only\tcontinent\tcq_zone\titu_zone\t"
    "utc_offset\tlocal_time\tlat\tlong\tgrid\tshort_bearing\tshort_distance\tlong_bearing\t"
    "long_distance\terror\tdxcc\tdxcc_entity\tsource\tsunrise\tsunset\tmy_sunrise\tmy_sunset\t"
    "grey_line";

// A list with a position that is no number (Australia's latitude), a country name with a
// comma, and no cty.plist beside it.
constexpr const char* kListWithBadNumber =
    "JA;JA;Japan;AS;36.40;-138.38;False;\r\n"
    "VK;VK;Australia;OC;3x;-151.21;False;\r\n"
    "PJ4;PJ4;Bonaire, Curacao;SA;12.20;68.25;False;\r\n";

// Platform difference: the system's reason for a file that is not there.
#ifdef _WIN32
const std::string kNoSuchFile = "File not found.";
#else
const std::string kNoSuchFile = "No such file or directory";
#endif

class Resolve : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("corvane-resolve-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    corvane::testing::ForgetCliStoredGrid();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // The shared full country file, copied in and rebuilt; false when it is not there (the test
  // is then skipped, or failed under CI) or does not rebuild (a failure).
  bool UseSharedCountryFile() {
    const fs::path shared = corvane::testing::SharedDataFile("cty.plist");
    if (!corvane::testing::HaveSharedData(shared)) return false;
    fs::copy_file(shared, dir_ / "cty.plist");
    // A read-only copy would be a read-only file on Windows that the fixture cannot remove.
    fs::permissions(dir_ / "cty.plist", fs::perms::owner_write, fs::perm_options::add);
    const Result rebuilt = Run("rebuild");
    EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
    return rebuilt.status == 0;
  }

  // Runs corvane-cli in the fixture folder with a "C" locale and `input` as standard input.
  Result Run(const std::string& arguments, const std::string& input = "") {
    return corvane::testing::RunCli(dir_, arguments, input);
  }

  fs::path dir_;
};

TEST_F(Resolve, WholeCallsGetTheEntityAnOperatorWouldName) {
  if (!UseSharedCountryFile()) return;
  struct Case {
    const char* call;
    const char* status;
    const char* entity;
    const char* mainPrefix;
    const char* waeOnly;
  };
  const Case cases[] = {
      {"VE1ABC/VP9", "resolved", "Bermuda", "VP9", "false"},
      {"G4XYZ/P", "resolved", "England", "G", "false"},
      {"DL1ABC/M", "resolved", "Fed. Rep. of Germany", "DL", "false"},
      {" dl1abc/qrp ", "resolved", "Fed. Rep. of Germany", "DL", "false"},
      {"W1ABC/4", "resolved", "United States of America", "K", "false"},
      {"K1ABC/MM", "maritime mobile", "", "", ""},
      {"K1ABC/AM", "aeronautical mobile", "", "", ""},
      {"KG4AB", "resolved", "Guantanamo Bay", "KG4", "false"},
      {"KG4ABC", "resolved", "United States of America", "K", "false"},
      {"IT9ABC", "resolved", "Sicily", "IT9", "true"},
      // An exact call, also with a modifier; one letter changed falls back to the prefix.
      {"2AEKWW", "resolved", "Shetland Islands", "GM/s", "true"},
      {"2AEKWW/P", "resolved", "Shetland Islands", "GM/s", "true"},
      {"2AEKWX", "resolved", "Scotland", "GM", "false"},
      {"KH6/W1ABC/M", "resolved", "Hawaii", "KH6", "false"},
      {"W1ABC/KH6", "resolved", "Hawaii", "KH6", "false"},
      {"DL/G4XYZ", "resolved", "Fed. Rep. of Germany", "DL", "false"},
      {"G4XYZ/DL", "resolved", "Fed. Rep. of Germany", "DL", "false"},
      {"QQ1ABC", "not resolvable", "", "", ""},
      {"", "not resolvable", "", "", ""},
  };
  std::string input;
  for (const Case& c : cases) input += std::string(c.call) + '\n';
  const Result result = Run("resolve --format tsv --grid JO01", input);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), std::size(cases));
  const std::regex localTime(R"(\d{4}-\d\d-\d\d \d\d:\d\d)");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.call);
    const std::vector<std::string> fields = Split(lines[i], '\t');
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(kColumnCount));
    EXPECT_EQ(fields[kCall], c.call);
    EXPECT_EQ(fields[kStatus], c.status);
    EXPECT_EQ(fields[kEntity], c.entity);
    EXPECT_EQ(fields[kMainPrefix], c.mainPrefix);
    EXPECT_EQ(fields[kWaeOnly], c.waeOnly);
    if (std::string(c.status) == "resolved") {
      EXPECT_EQ(fields[kReason], "");
      // Every entity of the downloaded file has zones, an offset and a position.
      EXPECT_NE(fields[kCqZone], "");
      EXPECT_NE(fields[kItuZone], "");
      EXPECT_TRUE(std::regex_match(fields[kLocalTime], localTime)) << fields[kLocalTime];
      EXPECT_EQ(fields[kGrid].size(), 4U);
      EXPECT_NE(fields[kLongDistance], "");
    } else {
      EXPECT_EQ(fields[kCqZone], "");
      EXPECT_EQ(fields[kLocalTime], "");
    }
  }
  EXPECT_TRUE(
      lines[std::size(cases) - 2].starts_with("QQ1ABC\tnot resolvable\tno entry matches\t"));
  EXPECT_TRUE(lines.back().starts_with("\tnot resolvable\tempty call\t"));
  // Bermuda in full: zones and offset from cty.plist, position east positive, both paths.
  const std::vector<std::string> bermuda = Split(lines[0], '\t');
  EXPECT_EQ(bermuda[kContinent], "NA");
  EXPECT_EQ(bermuda[kCqZone], "5");
  EXPECT_EQ(bermuda[kItuZone], "11");
  EXPECT_EQ(bermuda[kUtcOffset], "-4");
  EXPECT_EQ(bermuda[kLat], "32.32");
  EXPECT_EQ(bermuda[kLong], "-64.73");
  EXPECT_EQ(bermuda[kGrid], "FM72");
  EXPECT_EQ(bermuda[kShortBearing], "275");
  EXPECT_EQ(bermuda[kShortDistance], "5622");
  EXPECT_EQ(bermuda[kLongBearing], "95");
  EXPECT_EQ(bermuda[kLongDistance], "34371");
  EXPECT_EQ(bermuda[kError], "");
  EXPECT_EQ(bermuda[kDxcc], "64");
  EXPECT_EQ(bermuda[kDxccEntity], "Bermuda");
}

TEST_F(Resolve, DxccCodesWithTheParentOfAWaeEntityAndOneWarningForAnUnknownEntity) {
  // The list file's form of "Trinidad & Tobago" has lost its "&"; Bonaire, Curacao is no
  // entity of today's table, met through two entries.
  Write("ctylist.txt",
        "JA;JA;Japan;AS;36.40;-138.38;False;\r\n"
        "IG9;*IG9;African Italy;AF;35.67;-12.67;False;\r\n"
        "9Y;9Y;Trinidad  Tobago;SA;10.38;61.28;False;\r\n"
        "PJ4;PJ4;Bonaire, Curacao;SA;12.20;68.25;False;\r\n"
        "PJ9;PJ4;Bonaire, Curacao;SA;12.20;68.25;False;\r\n");
  const Result result =
      Run("resolve --format tsv JA1ABC IG9ABC 9Y4AB PJ4A PJ9B PJ4C QQ1ABC JA1ABC/MM");
  EXPECT_EQ(result.status, 0);
  const std::string warning =
      "corvane-cli: warning: the DXCC table has no entity 'Bonaire, Curacao': its dxcc is empty\n";
  EXPECT_TRUE(result.err.ends_with(warning)) << result.err;
  EXPECT_EQ(result.err.find(warning), result.err.size() - warning.size()) << "warned once";
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 8U);
  const std::vector<std::vector<std::string>> expected = {
      {"Japan", "false", "339", "Japan"},
      {"African Italy", "true", "248", "Italy"},
      {"Trinidad & Tobago", "false", "90", "Trinidad & Tobago"},
      {"Bonaire, Curacao", "false", "", ""},
      {"Bonaire, Curacao", "false", "", ""},
      {"Bonaire, Curacao", "false", "", ""},
      {"", "", "", ""},
      {"", "", "", ""},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const std::vector<std::string> fields = Split(lines[i], '\t');
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(kColumnCount));
    EXPECT_EQ((std::vector<std::string>{fields[kEntity], fields[kWaeOnly], fields[kDxcc],
                                        fields[kDxccEntity]}),
              expected[i]);
  }
}

TEST_F(Resolve, LeavesTheListAndLookupsAnswersAsTheyWere) {
  if (!UseSharedCountryFile()) return;
  const std::string list = ReadAll(dir_ / "ctylist.txt");
  const std::string lookupBefore = Run("lookup --tsv --grid JO01 DL DL1ABC VP9 KG4AB").out;
  ASSERT_EQ(Run("resolve --format json DL1ABC VE1ABC/VP9 KG4AB").status, 0);
  EXPECT_EQ(ReadAll(dir_ / "ctylist.txt"), list);
  const Result lookup = Run("lookup --tsv --grid JO01 DL DL1ABC VP9 KG4AB");
  EXPECT_EQ(lookup.out, lookupBefore);
  // The window's rule stays: a whole call is no key that begins with it.
  EXPECT_EQ(Lines(lookup.out).at(1), "DL1ABC: , Main Pfx: , Continent: \t\t\t\t");
}

TEST_F(Resolve, EveryFormatGivesOneRecordPerInputErrorsIncluded) {
  Write("ctylist.txt", kListWithBadNumber);
  const std::string input = "JA1ABC\nVK2XYZ\n\nQQ1\nJA1ABC/MM\nPJ4A\n";
  struct Case {
    const char* format;
    std::size_t headerLines;
  };
  for (const Case c : {Case{"text", 0}, Case{"tsv", 1}, Case{"csv", 1}, Case{"json", 0}}) {
    SCOPED_TRACE(c.format);
    const Result result = Run(std::string("resolve --dir . --header --format ") + c.format, input);
    EXPECT_EQ(result.status, 1);
    // The missing zones are told once, the bad number once for its call.
    EXPECT_EQ(result.err,
              "corvane-cli: Cannot read zones from \"./cty.plist\". " + kNoSuchFile +
                  "; zones and UTC offsets are left empty.\n"
                  "corvane-cli: ./ctylist.txt: call 'VK2XYZ': '3x' is not a valid floating point "
                  "value\n"
                  "corvane-cli: warning: the DXCC table has no entity 'Bonaire, Curacao': its "
                  "dxcc is empty\n")
        << result.err;
    std::vector<std::string> records = Lines(result.out);
    if (std::string(c.format) == "text") {
      // A record is a block: its first line is not indented.
      std::erase_if(records, [](const std::string& line) { return line.starts_with("  "); });
    }
    ASSERT_EQ(records.size(), 6 + c.headerLines) << result.out;
    if (std::string(c.format) == "json") {
      const char* calls[] = {"JA1ABC", "VK2XYZ", "", "QQ1", "JA1ABC/MM", "PJ4A"};
      const char* statuses[] = {"resolved",       "error",           "not resolvable",
                                "not resolvable", "maritime mobile", "resolved"};
      for (std::size_t i = 0; i < records.size(); ++i) {
        const nlohmann::json record = nlohmann::json::parse(records[i]);
        EXPECT_EQ(record.size(), static_cast<std::size_t>(kColumnCount));
        EXPECT_EQ(record["call"], calls[i]);
        EXPECT_EQ(record["status"], statuses[i]);
      }
      const nlohmann::json japan = nlohmann::json::parse(records[0]);
      EXPECT_EQ(japan["lat"], 36.4);
      EXPECT_EQ(japan["long"], 138.38);
      EXPECT_EQ(japan["wae_only"], false);
      EXPECT_TRUE(japan["cq_zone"].is_null());
      EXPECT_EQ(nlohmann::json::parse(records[1])["error"],
                "'3x' is not a valid floating point value");
      EXPECT_EQ(nlohmann::json::parse(records[2])["reason"], "empty call");
    }
  }
}

TEST_F(Resolve, ALineOverTheBoundIsOneErrorRecordAndReadingGoesOn) {
  Write("ctylist.txt", kListWithBadNumber);
  struct Case {
    const char* name;
    std::string line;
    bool tooLong;
  };
  const Case cases[] = {
      {"at the bound", "JA1ABC" + std::string(4090, ' '), false},
      {"at the bound, with CR", "JA1ABC" + std::string(4090, ' ') + "\r", false},
      {"one byte over", "JA1ABC" + std::string(4091, ' '), true},
      {"far over, in many pieces", std::string(1 << 20, 'J'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result result = Run("resolve --dir . --format tsv", "PJ4A\n" + c.line + "\nJA1ABC");
    const std::vector<std::string> records = Lines(result.out);
    ASSERT_EQ(records.size(), 3U) << result.err;
    EXPECT_TRUE(records[0].starts_with("PJ4A\tresolved\t"));
    EXPECT_TRUE(records[2].starts_with("JA1ABC\tresolved\t"));
    const std::vector<std::string> fields = Split(records[1], '\t');
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(kColumnCount));
    if (!c.tooLong) {
      EXPECT_EQ(result.status, 0) << result.err;
      EXPECT_EQ(fields[kStatus], "resolved");
      continue;
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(fields[kCall], c.line.substr(0, 40) + "...");
    EXPECT_EQ(fields[kStatus], "error");
    EXPECT_EQ(fields[kError], "the line is longer than 4096 bytes");
    EXPECT_NE(result.err.find("the line is longer than 4096 bytes\n"), std::string::npos);
  }
}

#ifndef _WIN32  // FIFOs and terminals made by the test itself
// Whether a record reaches standard output while standard input is still open: resolve run with
// a FIFO as standard input and, as standard output, a terminal or a FIFO.
TEST_F(Resolve, RecordsGoOutOneByOneOnlyToATerminal) {
  Write("ctylist.txt", kListWithBadNumber);
  ASSERT_EQ(::mkfifo((dir_ / "in").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir_ / "out").c_str(), 0600), 0);
  struct Case {
    const char* name;
    bool terminal;
  };
  for (const Case c : {Case{"terminal", true}, Case{"pipe", false}}) {
    SCOPED_TRACE(c.name);
    // Each end held open by the test first, so that the program's opens do not wait.
    const int in = ::open((dir_ / "in").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(in, 0);
    int out = -1;
    fs::path outPath = dir_ / "out";
    if (c.terminal) {
      out = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      ASSERT_GE(out, 0);
      ASSERT_EQ(::grantpt(out), 0);
      ASSERT_EQ(::unlockpt(out), 0);
      outPath = ::ptsname(out);
    } else {
      out = ::open(outPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(out, 0);
    }
    corvane::testing::ProcessSetup setup;
    setup.program = CORVANE_CLI;
    setup.arguments = {"resolve", "--format", "tsv"};
    setup.folder = dir_;
    setup.environment = {{"LC_ALL", "C"},
                         {"XDG_CONFIG_HOME", dir_.string()},
                         {"XDG_CACHE_HOME", (dir_ / ".cache").string()}};
    setup.input = dir_ / "in";
    setup.output = outPath;
    setup.error = dir_ / ".stderr";
    corvane::testing::Process process(setup);
    ASSERT_EQ(::write(in, "JA1ABC\n", 7), 7);
    // A terminal gets the record while the input is still open; a pipe gets nothing before
    // the input ends, however long it waits.
    pollfd ready{out, POLLIN, 0};
    const int polled = ::poll(&ready, 1, c.terminal ? 60000 : 2000);
    EXPECT_EQ(polled, c.terminal ? 1 : 0);
    ::close(in);
    std::string received;
    char buffer[4096];
    for (;;) {
      ready = {out, POLLIN, 0};
      if (::poll(&ready, 1, 60000) != 1) break;
      const ssize_t got = ::read(out, buffer, sizeof buffer);
      if (got <= 0) break;
      received.append(buffer, static_cast<std::size_t>(got));
      if (received.find('\n') != std::string::npos) break;
    }
    EXPECT_TRUE(received.starts_with("JA1ABC\tresolved\t")) << received;
    EXPECT_EQ(process.Wait(), 0);
    ::close(out);
  }
}
#endif

#ifndef _WIN32  // a terminal made by the test itself
// Lines read in large batches are answered on several threads: every format gives the bytes,
// the messages (one warning for the entity without a code) and the status that answering one
// line at a time gives, and that answers each line before the next arrives.
TEST_F(Resolve, BatchesAnswerAsOneLineAtATime) {
  Write("ctylist.txt", kListWithBadNumber);
  const std::vector<std::string> kinds = {"JA1ABC",
                                          "VK2XYZ",  // its entry fails
                                          "",
                                          "QQ1",
                                          "JA1ABC/MM",
                                          "PJ4A",  // no DXCC code
                                          "JA1ABC 1975-13-01",
                                          "PJ4C\r",
                                          "JA1ABC/P 2020-01-01",
                                          "VK9/JA1ABC/M/QRP"};
  corvane::testing::ExpectBatchesAnswerAsOneLineAtATime(dir_, "resolve --dir . --header", kinds);
}
#endif

TEST_F(Resolve, TsvAndCsvRecordsInFull) {
  Write("ctylist.txt", kListWithBadNumber);
  const std::string input = "VK2XYZ\nPJ4A\nA\"B,C\n";
  // The grey line is that of the moment of the run: either flag.
  auto withGreyLine = [](const std::string& out, const std::string& before,
                         const std::string& after) {
    return std::ranges::any_of(std::array{"true", "false"}, [&](const char* flag) {
      std::string whole = before;
      whole += flag;
      whole += after;
      return out == whole;
    });
  };
  const Result tsv = Run("resolve --format tsv --header --date 2024-06-21", input);
  EXPECT_TRUE(
      withGreyLine(tsv.out,
                   std::string(kHeader) +
                       "\n"
                       "VK2XYZ\terror\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t'3x' is not a valid "
                       "floating point value\t\t\t\t\t\t\t\t\n"
                       "PJ4A\tresolved\t\tBonaire, Curacao\tPJ4\tfalse\tSA\t\t\t\t\t12.2\t-68."
                       "25\tFK52\t\t\t\t\t\t\t\tcountryfile\t10:10\t23:00\t\t\t",
                   "\n"
                   "A\"B,C\tnot resolvable\tno entry matches\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
                   "\t\t\t\tcountryfile\t\t\t\t\t\n"))
      << tsv.out;
  const Result csv = Run("resolve --format csv --date 2024-06-21", input);
  EXPECT_TRUE(withGreyLine(
      csv.out,
      "VK2XYZ,error,,,,,,,,,,,,,,,,,'3x' is not a valid floating point value,,,,,,,,\n"
      "PJ4A,resolved,,\"Bonaire, Curacao\",PJ4,false,SA,,,,,12.2,-68.25,FK52,,,,,,,,countryfile,"
      "10:10,23:00,,,",
      "\n\"A\"\"B,C\",not resolvable,no entry matches,,,,,,,,,,,,,,,,,,,countryfile,,,,,\n"))
      << csv.out;
}

TEST_F(Resolve, DistancesInTheChosenUnit) {
  Write("ctylist.txt", kListWithBadNumber);
  auto distances = [this](const std::string& units) {
    const Result result = Run("resolve --format tsv --grid qg62 --units " + units + " JA1ABC");
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> fields = Split(Lines(result.out).at(0), '\t');
    return std::vector<std::string>{fields.at(kShortBearing), fields.at(kShortDistance),
                                    fields.at(kLongBearing), fields.at(kLongDistance)};
  };
  // The short path for JA from the centre of QG62 (347 degrees, 7262 km; lookup, from the
  // square's corner, shows 348 degrees, 7295 km).
  const std::vector<std::string> km = distances("km");
  EXPECT_EQ(km[0], "347");
  EXPECT_EQ(km[1], "7262");
  EXPECT_EQ(km[2], "167");
  EXPECT_EQ(distances("mi"),
            (std::vector<std::string>{"347", "4512", "167",
                                      std::to_string(std::lround(std::stod(km[3]) / 1.609344))}));
  EXPECT_EQ(distances("nmi"),
            (std::vector<std::string>{"347", "3921", "167",
                                      std::to_string(std::lround(std::stod(km[3]) / 1.852))}));
}

TEST_F(Resolve, WrongUnitOrFormatIsAUsageError) {
  Write("ctylist.txt", kListWithBadNumber);
  struct Case {
    const char* arguments;
    const char* message;
  };
  const Case cases[] = {
      {"--units miles JA1ABC", "--units: expected a unit: km, mi or nmi, not 'miles'"},
      {"--format xml JA1ABC", "--format: expected a format: text, tsv, csv or json, not 'xml'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result result = Run(std::string("resolve ") + c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST_F(Resolve, WithoutListSaysToRebuild) {
  const Result result = Run("resolve JA1ABC");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("run corvane-cli rebuild"), std::string::npos) << result.err;
}

}  // namespace

// corvane-cli spots run as a process on a cluster session: each spot annotated, every other line
// passed through in text and left out of the records for programs, new ones from a log.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "cli/station_fixture.h"

namespace {

using corvane::testing::RunCli;
using Spots = corvane::testing::StationFolder;

// What a cluster sends: a greeting, a prompt with the bell, spots in colour, an announcement,
// WWV and WCY, a spot with the spotter's locator, a listing of past spots, a spot of a call no
// entry matches, and a line far too long.
std::string Session() {
  return "Hello G4XYZ, this is K1TTT-2 in Peru\r\n"
         "G4XYZ de K1TTT-2 15-Dec-2026 2153Z dxspider >\a\a\r\n"
         "\x1b[1;32mDX de W3LPL:     14025.0  JA1ABC       CW 599                         "
         "1234Z\x1b[0m\a\r\n"
         "To ALL de W1AW: DX de is how spots start\r\n"
         "WWV de VE7CC <18>:   SFI=160, A=5, K=1, No Storms -> No Storms\r\n"
         "WCY de DK0WCY-1 <18> : K=2 expK=0 A=9 R=49 SFI=155 SA=qui GMF=qui Au=no\r\n"
         "DX de SP9UOH:    14074.0  VK2ABC       FT8 -12 dB from QF56           2153Z JO90\r\n"
         "  7003.5  DL1ABC      15-Dec-2026 1234Z  up 2             <G4XYZ>\r\n"
         "DX de K1TTT:     21200.0  ZZ9ZZZ       SSB                            1235Z\r\n" +
         std::string(5000, 'x') + "\r\n";
}

// Band and mode are judged apart, against the fixture's log. Germany was worked on 20m in CW and
// on 40m in FT8, so DL1ABC on 40m in CW brings nothing new. Japan was worked on 15m in SSB, so
// JA1ABC on 20m in CW is a new band and a new mode.
TEST_F(Spots, TextAnnotatesSpotsAndPassesOtherLines) {
  const auto result = RunCli(dir_, "spots --grid JO01 --log log.adi", Session());
  EXPECT_EQ(result.status, 0) << result.err;
  // A call that no entry matches is an answer, not an error: ZZ9ZZZ leaves status 0 and standard
  // error empty.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "Hello G4XYZ, this is K1TTT-2 in Peru\n"
            "G4XYZ de K1TTT-2 15-Dec-2026 2153Z dxspider >\a\a\n"
            "DX de W3LPL:     14025.0  JA1ABC       CW 599                         1234Z  "
            "[Japan, DXCC 339, AS, CQ 25, ITU 45, bearing 33, 9388 km, new band, new mode]\n"
            "To ALL de W1AW: DX de is how spots start\n"
            "WWV de VE7CC <18>:   SFI=160, A=5, K=1, No Storms -> No Storms\n"
            "WCY de DK0WCY-1 <18> : K=2 expK=0 A=9 R=49 SFI=155 SA=qui GMF=qui Au=no\n"
            "DX de SP9UOH:    14074.0  VK2ABC       FT8 -12 dB from QF56           2153Z JO90  "
            "[Australia, DXCC 150, OC, CQ 30, ITU 59, bearing 72, 14853 km, NEW ONE]\n"
            "  7003.5  DL1ABC      15-Dec-2026 1234Z  up 2             <G4XYZ>  "
            "[Fed. Rep. of Germany, DXCC 230, EU, CQ 14, ITU 28, bearing 92, 627 km]\n"
            "DX de K1TTT:     21200.0  ZZ9ZZZ       SSB                            1235Z  "
            "[not resolvable]\n" +
                std::string(40, 'x') + "...\n");
}

TEST_F(Spots, JsonGivesOneRecordPerSpotInOrder) {
  const auto result = RunCli(dir_, "spots --grid JO01 --log log.adi --format json", Session());
  EXPECT_EQ(result.status, 0) << result.err;
  std::istringstream lines(result.out);
  std::vector<nlohmann::json> records;
  // parse throws on text that is not JSON, so an ordinary line that slipped into the output fails
  // the test here.
  for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
  // Stops the test on a wrong count, because the loop below uses the same index for `expected`,
  // which has four rows.
  ASSERT_EQ(records.size(), 4U) << result.out;
  const struct {
    int line;
    const char *call, *band, *group, *status;
    // Held as JSON values so that null, for a call without an entity, stays distinct from false
    // and from 0.
    nlohmann::json dxcc, newEntity, newBand, newMode;
  } expected[] = {
      {3, "JA1ABC", "20m", "CW", "resolved", 339, false, true, true},
      {7, "VK2ABC", "20m", "data", "resolved", 150, true, true, true},
      {8, "DL1ABC", "40m", "CW", "resolved", 230, false, false, false},
      {9, "ZZ9ZZZ", "15m", "phone", "not resolvable", nullptr, nullptr, nullptr, nullptr},
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    const nlohmann::json& r = records[i];
    EXPECT_EQ(r["line"], expected[i].line);
    EXPECT_EQ(r["call"], expected[i].call);
    EXPECT_EQ(r["band"], expected[i].band);
    // The comment of DL1ABC's spot, "up 2", names no mode, so its group CW has to come from the
    // frequency, 7003.5 kHz.
    EXPECT_EQ(r["mode_group"], expected[i].group);
    EXPECT_EQ(r["status"], expected[i].status);
    EXPECT_EQ(r["dxcc"], expected[i].dxcc);
    EXPECT_EQ(r["new_entity"], expected[i].newEntity);
    EXPECT_EQ(r["new_band"], expected[i].newBand);
    EXPECT_EQ(r["new_mode"], expected[i].newMode);
  }
  // The locator after the time is the spotter's; QF56 before the time stays part of the comment.
  EXPECT_EQ(records[1]["spotter_grid"], "JO90");
  EXPECT_EQ(records[1]["comment"], "FT8 -12 dB from QF56");
  EXPECT_EQ(records[2]["date"], "15-Dec-2026");
  EXPECT_EQ(records[2]["spotter"], "G4XYZ");
}

TEST_F(Spots, TsvWithoutLogLeavesNewOnesEmpty) {
  const auto result =
      RunCli(dir_, "spots --format tsv --header", "DX de W3LPL: 14025.0 JA1ABC CW 1234Z\nhello\n");
  EXPECT_EQ(result.status, 0) << result.err;
  // The row has all 22 columns of the header. Without --grid, bearing and distance are empty too,
  // and "hello" gives no row.
  EXPECT_EQ(result.out,
            "line\tspotter\tfrequency\tcall\tcomment\ttime\tdate\tspotter_grid\tband\tmode_group\t"
            "status\tentity\tdxcc\tcontinent\tcq_zone\titu_zone\tbearing\tdistance\tnew_entity\t"
            "new_band\tnew_mode\terror\n"
            "1\tW3LPL\t14025.0\tJA1ABC\tCW\t1234\t\t\t20m\tCW\tresolved\tJapan\t339\tAS\t25\t45\t\t"
            "\t\t\t\t\n");
}

// A spot whose entry has a position that is no number: an error record, told on standard error,
// and the run goes on to the next spot.
TEST_F(Spots, CallThatDoesNotResolveGivesAnErrorRecord) {
  // Replaces ctylist.txt after SetUp has run its rebuild. The two lines carry no DXCC number and
  // no zones, yet Japan's answer below still has them.
  Write("ctylist.txt",
        "VK;VK;Australia;OC;3x;-151.21;False;\r\nJA;JA;Japan;AS;36.40;-138.38;False;\r\n");
  const std::string input =
      "DX de W3LPL: 14025.0 VK2ABC CW 1234Z\nDX de W3LPL: 14025.0 JA1ABC CW 1234Z\n";
  const std::string error =
      "corvane-cli: ./ctylist.txt: line 1, call 'VK2ABC': '3x' is not a valid floating point "
      "value\n";
  const auto text = RunCli(dir_, "spots --dir .", input);
  // One failed spot is enough for status 1, although the spot after it resolves.
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.err, error);
  EXPECT_EQ(text.out,
            "DX de W3LPL: 14025.0 VK2ABC CW 1234Z  [error: '3x' is not a valid floating point "
            "value]\n"
            "DX de W3LPL: 14025.0 JA1ABC CW 1234Z  [Japan, DXCC 339, AS, CQ 25, ITU 45]\n");
  const auto tsv = RunCli(dir_, "spots --dir . --format tsv", input);
  EXPECT_EQ(tsv.status, 1);
  EXPECT_EQ(tsv.err, error);
  // The message stands in the last column, so ten empty columns lie between it and the status
  // "error".
  EXPECT_EQ(tsv.out,
            "1\tW3LPL\t14025.0\tVK2ABC\tCW\t1234\t\t\t20m\tCW\terror\t\t\t\t\t\t\t\t\t\t\t"
            "'3x' is not a valid floating point value\n"
            "2\tW3LPL\t14025.0\tJA1ABC\tCW\t1234\t\t\t20m\tCW\tresolved\tJapan\t339\tAS\t25\t45\t"
            "\t\t\t\t\t\n");
}

TEST_F(Spots, DamagedLogIsAnErrorBeforeAnySpot) {
  // The length 9 takes "DL1ABC <E" as the call, which swallows the start of the end tag, so the
  // record never ends.
  Write("bad.adi", "<EOH><CALL:9>DL1ABC <EOR>");
  const auto result = RunCli(dir_, "spots --log bad.adi", "DX de W3LPL: 14025.0 JA1ABC 1234Z\n");
  EXPECT_EQ(result.status, 1);
  // The input holds a good spot; the empty output shows that the log is read before the first spot
  // is answered.
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("corvane-cli: bad.adi: QSO 1, byte offset"), std::string::npos)
      << result.err;
}

}  // namespace

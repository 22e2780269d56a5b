// The station's inputs: cluster lines, bands and mode groups, calls in decoded messages, the
// worked knowledge of a log, and the datagrams of the WSJT-X decoder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adif/adif_reader.h"
#include "base/error.h"
#include "lookup/resolver.h"
#include "station/band_plan.h"
#include "station/cluster_spot.h"
#include "station/decoded_message.h"
#include "station/worked.h"
#include "station/wsjtx_datagram.h"
#include "test_support.h"
#include "wsjtx_bytes.h"

namespace corvane::station {
namespace {

using testing::WsjtxBytes;

// Runs lines, messages, log records and datagrams through the station's parsers and compares the
// fields that come out. Text that is not recognised gives an empty optional, while a malformed
// datagram throws Error with the byte position and the field. The worked test joins several parts:
// a country list feeds the resolver, a log passes through the ADIF reader and the resolver into
// Worked, and Worked is then asked about other calls. The datagram tests lean on builder helpers,
// one of which is itself checked against bytes written by hand. No state is shared between tests.
struct SpotCase {
  const char* name;
  std::string line;
  // Filled in the order spotter, frequency as text, kilohertz, call, comment, time, date, locator;
  // an absent part is an empty string.
  Spot expected;
};

TEST(ClusterSpot, ReadsEachShape) {
  // A live line starts with "DX de" in either case and has its comment before the time. A listing
  // starts with the frequency, has date and time before the comment, and names the spotter in
  // angle brackets at the end. Calls come out in capitals, so vk2abc gives VK2ABC.
  const SpotCase cases[] = {
      {"plain",
       "DX de W3LPL:     14025.0  JA1ABC       CW 599                         1234Z",
       {"W3LPL", "14025.0", 14025.0, "JA1ABC", "CW 599", "1234", "", ""}},
      {"locator after the time",
       "DX de SP9UOH:    14074.0  vk2abc       FT8 -12 dB from QF56           2153Z JO90",
       {"SP9UOH", "14074.0", 14074.0, "VK2ABC", "FT8 -12 dB from QF56", "2153", "", "JO90"}},
      {"skimmer",
       "DX de DL8LAS-#:   7012.1  UA9ABC       CW 18 dB 25 WPM CQ             0916Z",
       {"DL8LAS-#", "7012.1", 7012.1, "UA9ABC", "CW 18 dB 25 WPM CQ", "0916", "", ""}},
      {"spotter meets the frequency",
       "DX de PA3ABC-2:14025.0 JA1ABC up 1 0001Z",
       {"PA3ABC-2", "14025.0", 14025.0, "JA1ABC", "up 1", "0001", "", ""}},
      {"no comment",
       "DX de K1TTT: 3505 DL1ABC 2359Z",
       {"K1TTT", "3505", 3505.0, "DL1ABC", "", "2359", "", ""}},
      {"no time",
       "DX de K1TTT: 3505 DL1ABC QSX 3510",
       {"K1TTT", "3505", 3505.0, "DL1ABC", "QSX 3510", "", "", ""}},
      {"lower-case start",
       "dx de K1TTT: 1830.5 VP9/W1ABC 2359Z",
       {"K1TTT", "1830.5", 1830.5, "VP9/W1ABC", "", "2359", "", ""}},
      {"listing",
       "  14025.0  JA1ABC      15-Dec-2026 1234Z  CW 599             <W3LPL>",
       {"W3LPL", "14025.0", 14025.0, "JA1ABC", "CW 599", "1234", "15-Dec-2026", ""}},
      {"listing without comment",
       "1830.0 DL1ABC 5-Jan-2027 0100Z <G4XYZ>",
       {"G4XYZ", "1830.0", 1830.0, "DL1ABC", "", "0100", "5-Jan-2027", ""}},
  };
  for (const SpotCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Spot> spot = ParseSpot(c.line);
    // This has to be an ASSERT: the lines below dereference the optional, which is undefined when
    // it is empty. A failure therefore ends the test without trying the later rows.
    ASSERT_TRUE(spot.has_value());
    EXPECT_EQ(spot->Spotter, c.expected.Spotter);
    // The text stays as the line wrote it, "3505" and not "3505.0", beside the number made from
    // it.
    EXPECT_EQ(spot->FrequencyText, c.expected.FrequencyText);
    EXPECT_DOUBLE_EQ(spot->Kilohertz, c.expected.Kilohertz);
    EXPECT_EQ(spot->Call, c.expected.Call);
    EXPECT_EQ(spot->Comment, c.expected.Comment);
    EXPECT_EQ(spot->Time, c.expected.Time);
    EXPECT_EQ(spot->Date, c.expected.Date);
    EXPECT_EQ(spot->Locator, c.expected.Locator);
  }
}

TEST(ClusterSpot, OtherLinesAreNoSpots) {
  // The first rows hold pieces of a spot, such as "DX de", a frequency or a date with a time, but
  // not in the places a spot has them. The later ones each break one part of a spot, and that must
  // refuse the whole line instead of giving a partly filled Spot.
  const char* const lines[] = {
      "To ALL de W1AW: DX de is how spots start",
      "WWV de VE7CC <18>:   SFI=160, A=5, K=1, No Storms -> No Storms",
      "WCY de DK0WCY-1 <18> : K=2 expK=0 A=9 R=49 SFI=155 SA=qui GMF=qui Au=no",
      "G4XYZ de W1AW: see you on 14025.0",
      "W1AW de K1TTT-2 15-Dec-2026 2153Z dxspider >",
      "DX de W3LPL 14025.0 JA1ABC CW 1234Z",         // no colon after the spotter
      "DX de W3 LPL: 14025.0 JA1ABC 1234Z",          // a blank in the spotter
      "DX de W3LPL: 14O25.0 JA1ABC 1234Z",           // a letter in the frequency
      "DX de W3LPL: 99.9 JA1ABC 1234Z",              // below 100 kHz
      "DX de W3LPL: 14025.0.1 JA1ABC 1234Z",         // two points
      "DX de W3LPL: 14025.0 599 1234Z",              // no call
      "DX de W3LPL: 14025.0 FN42 1234Z",             // a square, no call
      "DX de W3LPL: 14025.0",                        // nothing after the frequency
      "14025.0 JA1ABC 15-Dec-2026 1234Z CW 599",     // a listing without its spotter
      "14025.0 JA1ABC 15-12-2026 1234Z CW <W3LPL>",  // a listing's date in another form
      "",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(ParseSpot(line).has_value());
  }
}

TEST(ClusterSpot, TimeMustBeATimeOfDay) {
  // Hours end at 23 and minutes at 59, so 2412Z stays in the comment and 1260Z gives an empty
  // Time. Both lines are still spots, because a time may be missing.
  EXPECT_EQ(ParseSpot("DX de W3LPL: 14025.0 JA1ABC CW 2412Z")->Comment, "CW 2412Z");
  EXPECT_EQ(ParseSpot("DX de W3LPL: 14025.0 JA1ABC CW 1260Z")->Time, "");
  // A word after the time that is no locator leaves the time in the comment.
  EXPECT_EQ(ParseSpot("DX de W3LPL: 14025.0 JA1ABC CW 1234Z tnx")->Comment, "CW 1234Z tnx");
}

TEST(ClusterSpot, CleaningTakesOutBellAndEscapes) {
  // A sequence opened by ESC and "[" goes up to and including its final letter, or to the end of
  // the line if none comes; another ESC takes one character with it. The two-byte row splits its
  // literals because a hex escape in C++ takes in all hex digits that follow, so the 7 and the D
  // would become part of \x1b.
  const struct {
    const char* name;
    std::string line, clean;
  } cases[] = {
      {"bell", "\aDX de W3LPL: 14025.0 JA1ABC\a 1234Z\a", "DX de W3LPL: 14025.0 JA1ABC 1234Z"},
      {"colours", "\x1b[1;33mDX de\x1b[0m W3LPL: 14025.0 JA1ABC 1234Z\x1b[K",
       "DX de W3LPL: 14025.0 JA1ABC 1234Z"},
      {"two-byte escape and CR",
       "\x1b"
       "7DX de W3LPL\x1b"
       "8: 1\r",
       "DX de W3LPL: 1"},
      {"escape at the end", "spot\x1b", "spot"},
      {"unfinished sequence", "spot\x1b[12;3", "spot"},
      {"tab kept, DEL gone", "a\tb\x7f", "a\tb"},
      {"trailing blanks", "DX de  \t ", "DX de"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CleanClusterLine(c.line), c.clean);
  }
}

TEST(BandPlan, BandsOfFrequencies) {
  // Both edges belong to a band: 1800 and 2000 are 160m, and 7300 is 40m while 7300.1 has no band.
  // Where two bands touch, the lower one keeps the shared edge, so 54000 is 6m and 54000.5 is 5m.
  const struct {
    double kilohertz;
    const char* band;  // empty: none
  } cases[] = {
      {136, "2190m"}, {475, "630m"},    {1799.9, ""},      {1800, "160m"},    {2000, "160m"},
      {3573, "80m"},  {5357, "60m"},    {7300, "40m"},     {7300.1, ""},      {10136, "30m"},
      {14074, "20m"}, {18100, "17m"},   {21074, "15m"},    {24915, "12m"},    {28074, "10m"},
      {29700, "10m"}, {50313, "6m"},    {54000, "6m"},     {54000.5, "5m"},   {70100, "4m"},
      {144174, "2m"}, {432100, "70cm"}, {1296000, "23cm"}, {10368000, "3cm"}, {250000000, "1mm"},
      {100000, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kilohertz);
    EXPECT_EQ(std::string(BandOf(c.kilohertz).value_or("")), c.band);
  }
}

TEST(BandPlan, ModeGroups) {
  // The segments differ from band to band: 7077.5 is already phone, while 14080.5 is still data. A
  // frequency can have a band and yet no group, as 432100 does, which BandOf places in 70cm.
  const struct {
    double kilohertz;
    std::optional<ModeGroup> group;
  } frequencies[] = {
      {1820, ModeGroup::Cw},      {1840.5, ModeGroup::Data},  {1900, ModeGroup::Phone},
      {3525, ModeGroup::Cw},      {3575, ModeGroup::Data},    {3750, ModeGroup::Phone},
      {7074, ModeGroup::Data},    {7077.5, ModeGroup::Phone}, {7035, ModeGroup::Cw},
      {10120, ModeGroup::Cw},     {10136, ModeGroup::Data},   {14025, ModeGroup::Cw},
      {14074, ModeGroup::Data},   {14080.5, ModeGroup::Data}, {14095, ModeGroup::Data},
      {14200, ModeGroup::Phone},  {21300, ModeGroup::Phone},  {28074, ModeGroup::Data},
      {28500, ModeGroup::Phone},  {50090, ModeGroup::Cw},     {50150, ModeGroup::Phone},
      {144300, ModeGroup::Phone}, {432100, std::nullopt},     {4000.5, std::nullopt},
  };
  for (const auto& c : frequencies) {
    SCOPED_TRACE(c.kilohertz);
    EXPECT_EQ(ModeGroupOfFrequency(c.kilohertz), c.group);
  }
  // A mode counts only as a whole word, in either case: "ssb" after a comma is found, but the CW
  // in "CWT" is not.
  const struct {
    const char* comment;
    std::optional<ModeGroup> group;
  } comments[] = {
      {"CW 599", ModeGroup::Cw},
      {"ft8 -12 dB", ModeGroup::Data},
      {"tnx QSO, ssb", ModeGroup::Phone},
      {"RTTY contest", ModeGroup::Data},
      {"up 5", std::nullopt},
      {"CWT", std::nullopt},
      {"JO90<TR>FN42", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : comments) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(ModeGroupInComment(c.comment), c.group);
  }
  // Here the whole text is one mode, as a log gives it, and not a comment to search. A blank one
  // has no group.
  EXPECT_EQ(ModeGroupOfMode("cw"), ModeGroup::Cw);
  EXPECT_EQ(ModeGroupOfMode("SSB"), ModeGroup::Phone);
  EXPECT_EQ(ModeGroupOfMode("FM"), ModeGroup::Phone);
  EXPECT_EQ(ModeGroupOfMode("MFSK"), ModeGroup::Data);
  EXPECT_EQ(ModeGroupOfMode("FT8"), ModeGroup::Data);
  EXPECT_EQ(ModeGroupOfMode(" "), std::nullopt);
}

TEST(DecodedMessage, DxCall) {
  // The call wanted is the sender's. After CQ or QRZ that is the first call, past a word such as
  // DX, POTA or 290; otherwise it is the second of two calls, so "W9XYZ K1ABC -12" gives K1ABC. A
  // single call before RR73 names no sender, and RR73 must not pass for a call itself. Angle
  // brackets are taken off, but "<...>" holds no call to report.
  const struct {
    const char* message;
    const char* call;  // empty: none
  } cases[] = {
      {"CQ K1ABC FN42", "K1ABC"},
      {"CQ DX K1ABC FN42", "K1ABC"},
      {"CQ POTA K1ABC FN42", "K1ABC"},
      {"CQ 290 K1ABC FN42", "K1ABC"},
      {"QRZ K1ABC", "K1ABC"},
      {"cq k1abc", "K1ABC"},
      {"W9XYZ K1ABC -12", "K1ABC"},
      {"W9XYZ K1ABC R-07", "K1ABC"},
      {"W9XYZ K1ABC RR73", "K1ABC"},
      {"W9XYZ K1ABC 73", "K1ABC"},
      {"W9XYZ K1ABC/P EN37", "K1ABC/P"},
      {"W9XYZ <PJ4/K1ABC> -12", "PJ4/K1ABC"},
      {"<PJ4/W9XYZ> K1ABC RRR", "K1ABC"},
      {"CQ <PJ4/K1ABC>", "PJ4/K1ABC"},
      {"W9XYZ <...> -12", ""},
      {"TNX 73 GL", ""},
      {"K1ABC RR73", ""},
      {"CQ DX", ""},
      {"CQ", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(DxCallOf(c.message).value_or(""), c.call);
  }
}

TEST(Worked, NewOnesFromALog) {
  CountryList list(testing::RootCollator());
  testing::AddAll(
      list, {"DL;DL;Germany;EU;51.0;-10.0;False;", "JA;JA;Japan;AS;36.4;-138.38;False;",
             "K;K;United States;NA;37.6;91.87;False;", "VP9;VP9;Bermuda;NA;32.32;64.73;False;"});
  const Resolver resolver(list);
  // The number in each tag is the length of its value, so a changed value needs a changed number.
  // FREQ is in megahertz: 7.074000 is 7074 kHz, which gives the second record its 40m band. The
  // capitals of 20M must not matter to the checks for 20m below.
  const std::string log =
      "<EOH>"
      "<CALL:6>DL1ABC <BAND:3>20M <MODE:2>CW <EOR>"
      "<CALL:6>DL2ABC <FREQ:8>7.074000 <MODE:4>MFSK <SUBMODE:3>FT4 <EOR>"
      "<CALL:5>K1ABC <MODE:3>SSB <EOR>"    // no band
      "<CALL:6>ZZ9ZZZ <BAND:3>20m <EOR>"   // no entity
      "<CALL:6>JA1ABC <FREQ:3>abc <EOR>";  // a frequency that is no number
  adif::Reader reader{std::string_view(log)};
  Worked worked;
  const LogReading reading = AddLog(reader, resolver, worked);
  // All five records count as QSOs, including ZZ9ZZZ, the unresolved one. The other four make
  // three entities, since DL1ABC and DL2ABC are both Germany. The unreadable frequency does not
  // keep JA1ABC from counting.
  EXPECT_EQ(reading.Qsos, 5U);
  EXPECT_EQ(reading.Unresolved, 1U);
  EXPECT_EQ(worked.EntityCount(), 3U);
  // Known DXCC entities count by their number, so that an entity of the WAE list only is its
  // DXCC entity; others by name.
  EXPECT_EQ(EntityKey(resolver.Resolve("JA1ABC")), "DXCC 339");
  EXPECT_EQ(EntityKey(resolver.Resolve("ZZ9ZZZ")), "");

  // Band and mode are looked up separately within the entity: for Germany 15m CW is a new band but
  // no new mode, because CW was worked on 20m. A band or mode unknown in the question gives no
  // answer, nullopt. One missing from the log counts as not worked, so the K1ABC contact on SSB
  // leaves 20m new but phone not.
  const struct {
    const char* name;
    const char* call;
    std::optional<std::string_view> band;
    std::optional<ModeGroup> group;
    bool entityNew;
    std::optional<bool> bandNew, modeNew;
  } cases[] = {
      {"worked on band and mode", "DL9XYZ", "20m", ModeGroup::Cw, false, false, false},
      {"band from FREQ", "DL9XYZ", "40m", ModeGroup::Data, false, false, false},
      {"new band", "DL9XYZ", "15m", ModeGroup::Cw, false, true, false},
      {"new mode", "DL9XYZ", "20m", ModeGroup::Phone, false, false, true},
      {"unknown band and mode", "DL9XYZ", std::nullopt, std::nullopt, false, std::nullopt,
       std::nullopt},
      {"worked without a band", "K9XYZ", "20m", ModeGroup::Phone, false, true, false},
      {"worked without band or mode", "JA9XYZ", "20m", ModeGroup::Data, false, true, true},
      {"new one", "VP9ABC", "20m", ModeGroup::Cw, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The question goes by entity, not by call: DL9XYZ is in no record, yet it counts as worked
    // through DL1ABC and DL2ABC.
    const NewOnes news = worked.Check(EntityKey(resolver.Resolve(c.call)), c.band, c.group);
    EXPECT_EQ(news.Entity, c.entityNew);
    EXPECT_EQ(news.Band, c.bandNew);
    EXPECT_EQ(news.Mode, c.modeNew);
  }
}

// A Decode written out byte by byte as the documented layout gives it.
TEST(WsjtxDatagram, ReadsADecodeWrittenByHand) {
  // The length 67 is needed because the literal alone would end at its first zero byte, just after
  // the magic number. Numbers have their high byte first, and a text has its length in four bytes
  // before it. The message begins a new literal because the C of CQ would otherwise be read as a
  // hex digit of \x0d.
  const std::string bytes(
      "\xad\xbc\xcb\xda"                  // magic
      "\x00\x00\x00\x02"                  // schema 2
      "\x00\x00\x00\x02"                  // Decode
      "\x00\x00\x00\x06WSJT-X"            // id
      "\x01"                              // new
      "\x02\xb2\x89\x58"                  // 12:34:15 in ms
      "\xff\xff\xff\xf4"                  // SNR -12
      "\x3f\xc9\x99\x99\x99\x99\x99\x9a"  // delta time 0.2
      "\x00\x00\x04\xd2"                  // 1234 Hz
      "\x00\x00\x00\x01~"                 // mode
      "\x00\x00\x00\x0d"
      "CQ K1ABC FN42"  // message
      "\x00\x00",      // low confidence, off air
      67);
  // This ties the builder to the bytes above, so that the tests below can use it in place of
  // literals.
  EXPECT_EQ(bytes, testing::WsjtxDecode(2, 45255000, -12, 0.2, 1234, "CQ K1ABC FN42"));
  const WsjtxDatagram datagram = ReadWsjtxDatagram(bytes);
  EXPECT_EQ(datagram.Schema, 2U);
  EXPECT_EQ(datagram.Type, 2U);
  EXPECT_EQ(datagram.Id, "WSJT-X");
  const auto& decode = std::get<WsjtxDecode>(datagram.Message);
  EXPECT_TRUE(decode.New);
  EXPECT_EQ(decode.Milliseconds, 45255000U);
  // 45255000 ms is 45255 s: 43200 for 12 hours, 2040 for 34 minutes and 15 seconds, written
  // without separators.
  EXPECT_EQ(WsjtxTimeText(*decode.Milliseconds), "123415");
  EXPECT_EQ(decode.Snr, -12);
  EXPECT_DOUBLE_EQ(decode.DeltaTime, 0.2);
  EXPECT_EQ(decode.DeltaFrequency, 1234U);
  EXPECT_EQ(decode.Mode, "~");
  EXPECT_EQ(decode.Message, "CQ K1ABC FN42");
}

TEST(WsjtxDatagram, ReadsEachTypeOfBothSchemas) {
  // The same values must come out of both schemas. std::get checks the type as well, since it
  // throws std::bad_variant_access when Message holds another alternative.
  for (const std::uint32_t schema : {2U, 3U}) {
    SCOPED_TRACE(schema);
    const auto status = ReadWsjtxDatagram(testing::WsjtxStatus(schema, 14074000, "JTDX"));
    EXPECT_EQ(status.Schema, schema);
    EXPECT_EQ(status.Id, "JTDX");
    EXPECT_EQ(std::get<WsjtxStatus>(status.Message).DialFrequency, 14074000U);
    EXPECT_EQ(std::get<WsjtxStatus>(status.Message).DeCall, "G4XYZ");
    EXPECT_EQ(std::get<WsjtxStatus>(status.Message).DeGrid, "IO91");

    const auto logged =
        ReadWsjtxDatagram(testing::WsjtxQsoLogged(schema, "JA1ABC", 14075500, "FT8"));
    const auto& qso = std::get<WsjtxQsoLogged>(logged.Message);
    EXPECT_EQ(qso.DxCall, "JA1ABC");
    EXPECT_EQ(qso.TxFrequency, 14075500U);
    EXPECT_EQ(qso.Mode, "FT8");
    EXPECT_EQ(qso.Name, "");  // a null text
    EXPECT_EQ(qso.TimeOff.JulianDay, 2461390);
    EXPECT_EQ(qso.TimeOff.Milliseconds, 45300000U);

    const auto heartbeat = ReadWsjtxDatagram(testing::WsjtxHeartbeat(schema));
    EXPECT_EQ(std::get<WsjtxHeartbeat>(heartbeat.Message).Version, "2.6.1");

    const auto decode =
        ReadWsjtxDatagram(testing::WsjtxDecode(schema, 0, 5, -1.5, 2900, "W9XYZ K1ABC -12"));
    EXPECT_EQ(std::get<WsjtxDecode>(decode.Message).Snr, 5);
    EXPECT_DOUBLE_EQ(std::get<WsjtxDecode>(decode.Message).DeltaTime, -1.5);

    // Clear (3), Reply (4), Close (6) and types to come are read as far as the id.
    for (const std::uint32_t type : {3U, 4U, 6U, 99U}) {
      // A type without a reader of its own is no error: Type keeps the number, and Message holds
      // the empty alternative, std::monostate.
      const auto other = ReadWsjtxDatagram(WsjtxBytes(schema, type).U8(7).Bytes());
      EXPECT_EQ(other.Type, type);
      EXPECT_TRUE(std::holds_alternative<std::monostate>(other.Message));
    }
  }
}

TEST(WsjtxDatagram, DateTimeWithOffsetOrZone) {
  // A QSO Logged of schema 3 that `head` begins, as far as its time off.
  auto logged = [](WsjtxBytes head) {
    head.Text("K1ABC").Text("").U64(7074000).Text("FT8");
    head.Text("").Text("").Text("").Text("").Text("");
    return std::get<WsjtxQsoLogged>(ReadWsjtxDatagram(head.Bytes()).Message);
  };
  const WsjtxQsoLogged withOffset =
      logged(WsjtxBytes(3, 5).I64(2461390).U32(1000).U8(2).I32(-3600));
  EXPECT_EQ(withOffset.TimeOff.OffsetSeconds, -3600);
  // The value 0xffffffff stands for no time at all. It has to give an empty optional and not the
  // error for a time past the end of the day.
  const WsjtxQsoLogged withZone =
      logged(WsjtxBytes(3, 5).I64(2461390).U32(0xffffffff).U8(3).Text("Europe/Berlin"));
  EXPECT_EQ(withZone.DxCall, "K1ABC");
  EXPECT_FALSE(withZone.TimeOff.Milliseconds.has_value());
}

// Each cut of a Decode: whole where a field that newer versions added would begin, malformed
// anywhere else.
TEST(WsjtxDatagram, TruncatedDecodes) {
  const std::string whole = testing::WsjtxDecode(3, 1000, -3, 0.1, 700, "CQ DX K1ABC FN42");
  // The last two bytes are the low confidence and off air flags, and a Decode may end before
  // either. For the 67 bytes written by hand above, those would be the cuts to 65 and 66 bytes.
  const std::size_t afterMessage = whole.size() - 2;
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    const std::string cut = whole.substr(0, size);
    if (size == afterMessage || size == afterMessage + 1) {
      EXPECT_EQ(std::get<WsjtxDecode>(ReadWsjtxDatagram(cut).Message).Message, "CQ DX K1ABC FN42");
    } else {
      EXPECT_THROW(ReadWsjtxDatagram(cut), Error);
    }
  }
}

TEST(WsjtxDatagram, MalformedOnesSayWhy) {
  // Magic, schema, type and the length of an empty id take 4 bytes each, so what follows an empty
  // id starts at byte 16. The error names the byte where the faulty field begins: the version's
  // length stands at byte 20, after the number 3, and asks for 6 bytes where only 5 are left
  // before the end at 29. 86400000 is the first value past a day, whose last millisecond is
  // 86399999.
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "byte 0: magic number: the datagram ends after 0 bytes"},
      {"wrong magic", std::string(WsjtxBytes(2, 2).Bytes()).replace(0, 1, "\xac"),
       "byte 0: magic number 0xacbccbda is not 0xadbccbda"},
      {"schema 0", WsjtxBytes(0, 2).Bytes(), "byte 4: schema 0 is not read (1 to 3)"},
      {"schema 4", WsjtxBytes(4, 2).Bytes(), "byte 4: schema 4 is not read (1 to 3)"},
      {"id runs past the end", WsjtxBytes(2, 0, "").Bytes().substr(0, 12) + "\x7f\xff\xff\xff",
       "byte 12: id: a text of 2147483647 bytes runs past the datagram's end (16 bytes)"},
      {"text one byte too long", WsjtxBytes(2, 0, "").U32(3).U32(6).Bytes() + "2.6.1",
       "byte 20: version: a text of 6 bytes runs past the datagram's end (29 bytes)"},
      {"time past midnight", WsjtxBytes(2, 2, "").Bool(true).U32(86400000).Bytes(),
       "byte 17: time: 86400000 ms is past the end of a day"},
      {"unknown time kind", WsjtxBytes(2, 5, "").I64(1).U32(0).U8(4).Bytes(),
       "byte 28: time off: unknown time kind 4"},
      {"Status without its flags",
       WsjtxBytes(2, 1, "").U64(1).Text("").Text("").Text("").Text("").Bytes(),
       "byte 40: Tx enabled: the datagram ends after 40 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadWsjtxDatagram(c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace corvane::station

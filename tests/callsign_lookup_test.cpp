// The callsign lookup: the matching text, the scan of the list and the result texts.

#include "lookup/callsign_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "countrydata/country_list.h"
#include "test_support.h"

namespace corvane {
namespace {

using testing::ErrorOf;
using testing::RootCollator;

// The result text with country, main prefix and continent all empty. The labels stay and no grid
// part follows, so a lookup that finds nothing still returns this text, not an empty string.
const char* const kNoMatch = ", Main Pfx: , Continent: ";

// Adds one record per line. A record's fields end with semicolons: key, main prefix, country,
// continent, latitude, longitude counted west-positive, and the mark of an exact entry. The list
// sorts what it is given, so what matters to a test is how its records sort, not the order they
// are written in.
CountryList ListOf(std::initializer_list<const char*> lines) {
  CountryList list(RootCollator());
  for (const char* line : lines) list.Add(line);
  return list;
}

// ---- The matching text ----

struct MatchingCase {
  const char* typed;
  const char* matching;
};

TEST(MatchingText, RebuildsPortableCalls) {
  // A single character after the "/" replaces a digit near the start: in S21AB/5 the 1 gives way
  // to the 5, while the final 2 of JA1AB2 stays; DL has no digit and just loses the /P. With
  // longer parts, one part supplies the prefix and the other what follows its digit, so W1ABC/VK9
  // and VK9/W1ABC both become VK9 plus ABC. The last two cases come back as typed.
  const MatchingCase cases[] = {
      {"W1ABC/4", "W4ABC"},
      {"S21AB/5", "S25AB"},
      {"JA1AB2/3", "JA3AB2"},
      {"G4XYZ/P", "GPXYZ"},
      {"DL/P", "DL"},
      {"W1ABC/VK9", "VK9ABC"},
      {"VK9/W1ABC", "VK9ABC"},
      {"F/G3XYZ", "FXYZ"},
      {"DL/GW3ABC", "DLABC"},
      {"VK9/W1ABC/P", "VK9ABC/P"},
      {"VK9/W1ABC/QRP", "VK9ABC"},
      {"W1ABC/QRP", "W1ABC/QRP"},
      {"ABCDEF/GHIJK", "ABCDEF/GHIJK"},
  };
  for (const MatchingCase& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(MatchingText(c.typed), c.matching);
  }
}

TEST(MatchingText, FollowsTheRulesOfEachRebuild) {
  // The long cases, traced: after "K/" the limit of 20 takes five spaces and W1ABCDEFGHIJKLM;
  // trimming leaves those 15 characters, and the part after the digit gives K plus ABCDEFGHIJKLM.
  // Trimming first would let five more letters through. In the case that ends in /VK9, the 26
  // letters after the digit are cut to the 20 from A to T.
  const MatchingCase cases[] = {
      // Without a "/" the typed text is only trimmed: not upper-cased, not cut at a marker.
      {"  W1ABC \t", "W1ABC"},
      {"w1abc", "w1abc"},
      {"W1ABC/MMX", "W1ABC/MMX"},
      {"W1ABC/LGT", "W1ABC/LGT"},
      // With a "/" the text is upper-cased and cut at the first marker found.
      {"w1abc/4", "W4ABC"},
      {"vk9/w1abc/qrp", "VK9ABC"},
      {"VK9/W1ABC/LGT/P", "VK9ABC"},
      {"VK9/W1ABC/MMX", "VK9ABC"},
      // The colon counts as a digit.
      {"W:ABC/4", "W4ABC"},
      {"VK9/W:ABC", "VK9ABC"},
      // Equal lengths take the prefix-first rebuild.
      {"VK9/W1A", "VK9A"},
      // No digit in the second part: nothing follows the first part.
      {"F/GXYZ", "F"},
      // No digit in the first part: nothing follows the second part.
      {"ABCD/VK9", "VK9"},
      // What is carried over is trimmed.
      {"W1 ABC/VK9", "VK9ABC"},
      {"AB/X1 CD", "ABCD"},
      // At most 20 characters after the "/", cut before trimming.
      {"K/     W1ABCDEFGHIJKLMNOPQRS", "KABCDEFGHIJKLM"},
      // At most 20 characters carried over from the first part.
      {"W1ABCDEFGHIJKLMNOPQRSTUVWXYZ/VK9", "VK9ABCDEFGHIJKLMNOPQRST"},
      // A lone "/" part before or after: the other part.
      {"W1ABC/", "W1ABC"},
      {"/W1ABC", "W1ABC"},
      {"  W1ABC /  ", "W1ABC"},
      {"/QRP", "/QRP"},
      {"/", ""},
      {"  /  ", ""},
  };
  for (const MatchingCase& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(MatchingText(c.typed), c.matching);
  }
}

// ---- Finding the entry ----

struct LookupCase {
  const char* typed;
  const char* country;  // empty: no match
};

void ExpectCountries(const CountryList& list, std::initializer_list<LookupCase> cases) {
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    const LookupResult found = LookupCallsign(list, c.typed, '.');
    // An empty expected country also requires empty position texts, so a lookup that finds nothing
    // cannot leave a position behind.
    if (*c.country == '\0') {
      EXPECT_EQ(found.Result, kNoMatch);
      EXPECT_EQ(found.Lat, "");
      EXPECT_EQ(found.Long, "");
    } else {
      // The label after the name closes it, so an entry whose country merely begins with the
      // expected text does not pass.
      EXPECT_TRUE(found.Result.starts_with(std::string(c.country) + ", Main Pfx: "))
          << found.Result;
    }
  }
}

// The key has to begin with the typed text, not the other way round. VK9 passes over the shorter
// key VK and takes VK9C, the first of three that fit, while KH6ABC finds nothing although KH6 is
// listed. W1ABC/VK9 is searched as VK9ABC and misses too. "/" leaves an empty text, which matches
// nothing.
TEST(LookupCallsign, KeyMustBeginWithTheTypedText) {
  const CountryList list =
      ListOf({"VK;VK;Australia;OC;-23.70;-132.33;False;",
              "VK9C;VK9C;Cocos (Keeling) Islands;OC;-12.15;-96.82;False;",
              "VK9L;VK9L;Lord Howe Island;OC;-31.55;-159.08;False;",
              "VK9X;VK9X;Christmas Island;OC;-10.48;-105.62;False;",
              "K;K;United States;NA;37.53;91.67;False;", "KH6;KH6;Hawaii;OC;21.12;157.48;False;",
              "JA;JA;Japan;AS;36.40;-138.40;False;", "ZL;ZL;New Zealand;OC;-41.83;-173.27;False;"});
  ExpectCountries(list, {{"VK9", "Cocos (Keeling) Islands"},
                         {"VK9X", "Christmas Island"},
                         {"VK9XY", ""},
                         {"VK", "Australia"},
                         {"K", "United States"},
                         {"KH", "Hawaii"},
                         {"KH6ABC", ""},
                         {" JA ", "Japan"},
                         {"ja", ""},
                         {"ZL", "New Zealand"},
                         {"Z", "New Zealand"},
                         {"KH6/K", "Hawaii"},
                         {"W1ABC/VK9", ""},
                         {"/", ""},
                         {"QQ", ""}});
}

// True in the last field makes the entry exact: W1A does not find W1AW although the key begins
// with it. W1 is answered by the other record, an ordinary prefix entry.
TEST(LookupCallsign, ExactEntryMatchesOnlyTheWholeKey) {
  const CountryList list =
      ListOf({"W1AW;K;ARRL HQ;NA;41.71;72.73;True;", "W1;K;United States;NA;37.53;91.67;False;"});
  ExpectCountries(
      list,
      {{"W1AW", "ARRL HQ"}, {"W1A", ""}, {"W1AWX", ""}, {"w1aw", ""}, {"W1", "United States"}});
}

TEST(LookupCallsign, ExactEntryWinsOnlyWhenFirst) {
  // The prefix entry with the same key sorts first ("A P" before "ARR").
  const CountryList list =
      ListOf({"W1AW;K;ARRL HQ;NA;41.71;72.73;True;", "W1AW;K;A Prefix Land;NA;1.00;1.00;False;"});
  ExpectCountries(list, {{"W1AW", "A Prefix Land"}, {"W1A", "A Prefix Land"}});
}

// The mark is trimmed before it is compared, but its case counts. Typing W1A tells the two kinds
// apart: it finds a prefix entry with the key W1AW and misses an exact one.
TEST(LookupCallsign, OnlyTrueWithThatCaseMakesAnExactEntry) {
  ExpectCountries(ListOf({"W1AW;K;Lower;NA;1.00;1.00;true;"}), {{"W1A", "Lower"}});
  ExpectCountries(ListOf({"W1AW;K;Upper;NA;1.00;1.00;TRUE;"}), {{"W1A", "Upper"}});
  ExpectCountries(ListOf({"W1AW;K;Blank;NA;1.00;1.00; True ;"}), {{"W1A", ""}, {"W1AW", "Blank"}});
}

// A record too short to be examined stops the scan when it stands first. Both "0;" and the empty
// line sort before JA, so the Japanese record is not reached.
TEST(LookupCallsign, ShortFirstRecordEndsTheScan) {
  ExpectCountries(ListOf({"0;", "JA;JA;Japan;AS;36.40;-138.40;False;"}), {{"JA", ""}});
  ExpectCountries(ListOf({"", "JA;JA;Japan;AS;36.40;-138.40;False;"}), {{"JA", ""}});
}

TEST(LookupCallsign, ShortRecordAfterTheFirstIsPassedOver) {
  // "K;K;;;;;;" has 9 characters: it is never matched, and the scan goes on.
  const CountryList list = ListOf({"JA;JA;Japan;AS;36.40;-138.40;False;", "K;K;;;;;;",
                                   "KH6;KH6;Hawaii;OC;21.12;157.48;False;"});
  // In list order the short record stands between JA and KH6. Its key is exactly K, yet the answer
  // comes from KH6, the next key that begins with K.
  ExpectCountries(list, {{"K", "Hawaii"}});
}

// The key is a single space, which trims to nothing. The record is long enough to be examined, but
// its empty key ends the search before JA.
TEST(LookupCallsign, LongRecordWithEmptyKeyEndsTheScan) {
  ExpectCountries(
      ListOf({" ;XX;Nowhere;EU;1.00;1.00;False;", "JA;JA;Japan;AS;36.40;-138.40;False;"}),
      {{"JA", ""}, {"", ""}});
}

// A match without a main prefix is held provisionally. For VK9 both records fit and the second,
// which has one, takes over; for VK9A nothing else fits, so the first stands. Its grid comes from
// 1.5 north and 1.5 west, which is 178.5 degrees east of the 180th meridian and 91.5 north of the
// south pole: IJ91.
TEST(LookupCallsign, MatchWithoutMainPrefixIsReplacedByALaterMatch) {
  const CountryList list =
      ListOf({"VK9A;;Nowhere;OC;1.50;1.50;False;", "VK9B;VK9B;Somewhere;OC;2.00;2.00;False;"});
  ExpectCountries(list, {{"VK9", "Somewhere"}});
  EXPECT_EQ(LookupCallsign(list, "VK9A", '.').Result,
            "Nowhere, Main Pfx: , Continent: OC, Approx Grid IJ91");
}

TEST(MatchedRecord, IsTheRecordWhoseFieldsTheLookupTakes) {
  const CountryList list =
      ListOf({"VK9A;;Nowhere;OC;1.50;1.50;False;", "VK9B;VK9B;Somewhere;OC;2.00;2.00;False;",
              "W1AW;K;ARRL HQ;NA;41.71;72.73;True;"});
  // Indexes count in list order, here also the order the records are written in. The result is -1
  // when no key fits, when the text is empty, and when W1A meets just the exact entry W1AW.
  struct Case {
    const char* typed;
    int index;
  } cases[] = {{"VK9", 1}, {"VK9A", 0}, {"W1AW", 2}, {"W1A", -1}, {"JA", -1}, {"", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(MatchedRecord(list, c.typed), c.index);
  }
  EXPECT_EQ(MatchedRecord(ListOf({"", "JA;JA;Japan;AS;36.40;-138.40;False;"}), "JA"), -1);
}

TEST(LookupCallsign, EmptyListOrEmptyTextFindsNothing) {
  const CountryList empty(RootCollator());
  ExpectCountries(empty, {{"JA", ""}});
  const LookupResult found =
      LookupCallsign(ListOf({"JA;JA;Japan;AS;36.40;-138.40;False;"}), "", '.');
  EXPECT_EQ(found.Result, kNoMatch);
  EXPECT_EQ(found.Lat, "");
  EXPECT_EQ(found.Long, "");
}

// ---- The result texts ----

struct ResultCase {
  const char* name;
  const char* record;
  // The decimal separator wanted in the position texts; the records themselves are written with
  // points.
  char separator;
  const char* result;
  const char* lat;
  const char* lon;
};

TEST(LookupCallsign, ComposesResultAndPosition) {
  // The grid uses the longitude with its sign turned. 138.4 east and 36.4 north lie 318.4 and
  // 126.4 degrees from the grid's origin: fields of 20 and 10 degrees give P and M, squares of 2
  // and 1 degrees give 9 and 6, hence PM96. The position texts drop trailing zeros, and both
  // fields need a decimal point before a position or grid appears.
  const ResultCase cases[] = {
      {"position turned east-positive", "XE;JA;Japan;AS;36.40;-138.40;False;", '.',
       "Japan, Main Pfx: JA, Continent: AS, Approx Grid PM96", "36.4", "138.4"},
      {"west of Greenwich", "XE;XE;Testland;NA;-23.70;91.67;False;", '.',
       "Testland, Main Pfx: XE, Continent: NA, Approx Grid EG46", "-23.7", "-91.67"},
      {"comma as decimal separator", "XE;XE;Testland;NA;-23.70;91.67;False;", ',',
       "Testland, Main Pfx: XE, Continent: NA, Approx Grid EG46", "-23,7", "-91,67"},
      {"zero longitude has no sign", "XE;G;England;EU;52.77;0.00;False;", '.',
       "England, Main Pfx: G, Continent: EU, Approx Grid JO02", "52.77", "0"},
      {"fields are trimmed", "XE ; G ;  England ; EU ; 52.77 ; 0.00 ; False ;", '.',
       "England, Main Pfx: G, Continent: EU, Approx Grid JO02", "52.77", "0"},
      {"no country: no position, grid still given", "XE;XX;;EU;10.00;20.00;False;", '.',
       ", Main Pfx: XX, Continent: EU, Approx Grid IK00", "", ""},
      {"no country, comma separator: no grid", "XE;XX;;EU;10.00;20.00;False;", ',',
       ", Main Pfx: XX, Continent: EU", "", ""},
      {"no decimal points: no position, no grid", "XE;ND;No Dot;EU;45;9;False;", '.',
       "No Dot, Main Pfx: ND, Continent: EU", "", ""},
      {"one decimal point: no position, no grid", "XE;ON;One Dot;EU;45.0;9;False;", '.',
       "One Dot, Main Pfx: ON, Continent: EU", "", ""},
      {"empty position fields", "XE;XE;Empty;EU;;;False;", '.',
       "Empty, Main Pfx: XE, Continent: EU", "", ""},
      {"a record of eleven characters", "XE;;Y;;;;;;", '.', "Y, Main Pfx: , Continent: ", "", ""},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LookupResult found = LookupCallsign(ListOf({c.record}), "XE", c.separator);
    EXPECT_EQ(found.Result, c.result);
    EXPECT_EQ(found.Lat, c.lat);
    EXPECT_EQ(found.Long, c.lon);
  }
}

// A field that holds a decimal point is taken for a number, so bad text in it raises an error
// instead of leaving the position out. The message quotes the text after the separator is
// exchanged, which turns 1.2.3 into 1,2,3, and the longitude is converted first: when both are
// bad, 5.x is the one named.
TEST(LookupCallsign, PositionThatIsNoNumberFails) {
  const struct {
    const char* name;
    const char* record;
    char separator;
    const char* message;
  } cases[] = {
      {"two separators", "ZZ;ZZ;Bad Land;EU;1.2.3;5.0;False;", '.',
       "'1.2.3' is not a valid floating point value"},
      {"two separators, comma", "ZZ;ZZ;Bad Land;EU;1.2.3;5.0;False;", ',',
       "'1,2,3' is not a valid floating point value"},
      {"letters in the longitude", "ZZ;ZZ;Bad Land;EU;1.5;east.5;False;", '.',
       "'east.5' is not a valid floating point value"},
      {"longitude is read first", "ZZ;ZZ;Bad Land;EU;1.2.3;5.x;False;", '.',
       "'5.x' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CountryList list = ListOf({c.record});
    EXPECT_EQ(ErrorOf([&] { LookupCallsign(list, "ZZ", c.separator); }), c.message);
  }
}

}  // namespace
}  // namespace corvane

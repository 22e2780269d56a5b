// The whole-callsign resolver, its zones from the country file, its paths, units and local
// time: rule by rule on a small list, then as an operator would ask on the full country file.

#include "lookup/resolver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "countrydata/country_data.h"
#include "countrydata/country_file_zones.h"
#include "lookup/callsign_lookup.h"
#include "platform/files.h"
#include "shared_data.h"
#include "test_support.h"

namespace corvane {
namespace {

using testing::ErrorOf;
using testing::LinesOf;
using testing::ReadBytes;
using testing::RootCollator;
using testing::WorkFolderTest;
using testing::WriteBytes;

// Feeds calls to Resolver and checks the entity, status, zones and position it answers, first on
// small lists made here, then on the full country file converted once per suite. A call is
// trimmed, upper-cased and split at its slashes; modifiers are dropped, an area digit is put into
// the call, and one of the remaining parts picks the entry by the longest key that begins it.
// Zones come from a separate reading of the country file and are passed in by pointer, so a
// resolver can also work without them. The tests also compare the list and LookupCallsign before
// and after resolving, because neither may change.
CountryList ListOf(std::initializer_list<const char*> lines) {
  CountryList list(RootCollator());
  testing::AddAll(list, lines);
  return list;
}

// One entry per rule: a longer key beside a shorter one, exact calls, a WAE entity, KG4, and
// keys that look like modifiers (M is an English prefix).
const CountryList& RuleList() {
  // Built on the first call and shared by the tests that use it, which is why it is handed out as
  // const; a test that needs to change a list makes its own. Three lines matter by what they lack
  // or add: True marks an exact call, the star before IG9 a WAE entity, and EMPTY has no main
  // prefix.
  static const CountryList list = ListOf({
      "K;K;United States;NA;37.6;91.87;False;",
      "W;K;United States;NA;37.6;91.87;False;",
      "KG4;KG4;Guantanamo Bay;NA;20.0;75.0;False;",
      "KH6;KH6;Hawaii;OC;21.12;157.48;False;",
      "VK;VK;Australia;OC;-23.7;-132.33;False;",
      "VK9X;VK9X;Christmas Island;OC;-10.48;-105.62;False;",
      "VP9;VP9;Bermuda;NA;32.32;64.73;False;",
      "VE;VE;Canada;NA;44.35;78.75;False;",
      "G;G;England;EU;52.77;1.47;False;",
      "M;G;England;EU;52.77;1.47;False;",
      "DL;DL;Germany;EU;51.0;-10.0;False;",
      "R;R;European Russia;EU;53.65;-41.37;False;",
      "UA9;UA9;Asiatic Russia;AS;55.88;-84.08;False;",
      "IG9;*IG9;African Italy;AF;35.67;-12.67;False;",
      "K1XX;KH6;Hawaii;OC;21.12;157.48;True;",
      "VK9X/W1AB;VK9X;Christmas Island;OC;-10.48;-105.62;True;",
      "EMPTY;;Nowhere;EU;1.0;1.0;False;",
  });
  return list;
}

// One call and the country it must resolve to; the name only labels a failure.
struct ResolveCase {
  const char* name;
  const char* call;
  const char* country;  // empty: not resolved
};

void ExpectCountries(const Resolver& resolver, const std::vector<ResolveCase>& cases) {
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.call);
    const Resolution answer = resolver.Resolve(c.call);
    EXPECT_EQ(answer.Country, c.country);
    // An empty country text starts with its terminating zero, so the case then expects
    // NotResolvable. Calls ending in /MM or /AM have no country either but a status of their own,
    // so they cannot go through this helper.
    EXPECT_EQ(answer.Status,
              *c.country ? ResolutionStatus::Resolved : ResolutionStatus::NotResolvable);
  }
}

// An area digit replaces the digit of the call before the keys are tried: UA1ABC/9 is read as
// UA9ABC and finds UA9, while R1ABC/9 becomes R9ABC and still finds only R. A call treated this
// way no longer reaches its exact entry, not even K1XX/1, where the digit stays the same; the key
// K answers instead of Hawaii.
TEST(Resolver, FollowsEachRuleOnASmallList) {
  const Resolver resolver(RuleList());
  // Between two parts the shorter is read first: VP9 wins over VE1ABC, and QQ loses to DL1ABC only
  // because it finds nothing. W1AC and VK9X have four characters each, so the one that is a whole
  // key wins in either order. With DL1AB and G4XYZ neither is a key, and the first is taken. KG4
  // needs exactly two letters after it, or nothing as a prefix of its own; KG4A and KG4ABC fall
  // back to K.
  ExpectCountries(
      resolver,
      {
          {"upper-cased and trimmed", "  dl1abc\t", "Germany"},
          {"longest key", "VK9XA", "Christmas Island"},
          {"shorter key when the longer does not begin the call", "VK9AB", "Australia"},
          {"exact call as typed", "K1XX", "Hawaii"},
          {"exact call with a slash as typed", "vk9x/w1ab", "Christmas Island"},
          {"exact call is the base call", "K1XX/P", "Hawaii"},
          {"a call moved by its area digit is not its exact entry's station", "K1XX/4",
           "United States"},
          {"nor when the digit is the call's own", "K1XX/1", "United States"},
          {"exact entry does not match a longer call", "K1XXA", "United States"},
          {"exact entry does not match a shorter call", "K1X", "United States"},
          {"M before a slash is a prefix", "M0ABC/P", "England"},
          {"M after a slash is a modifier", "G4XYZ/M", "England"},
          {"area digit", "W1ABC/4", "United States"},
          {"area digit changes the entity", "UA1ABC/9", "Asiatic Russia"},
          {"area digit without a key of its own", "R1ABC/9", "European Russia"},
          {"prefix first", "VK9X/W1ABC", "Christmas Island"},
          {"prefix last", "W1ABC/VK9X", "Christmas Island"},
          {"shorter part", "VE1ABC/VP9", "Bermuda"},
          {"prefix, home call and modifier", "KH6/W1ABC/M", "Hawaii"},
          {"a single letter after a slash is no prefix", "DL1ABC/R", "Germany"},
          {"nor a letter that is no key", "G4XYZ/Q", "England"},
          {"a whole key wins over a call of equal length", "W1AC/VK9X", "Christmas Island"},
          {"a whole key wins, the other order", "VK9X/W1AC", "Christmas Island"},
          {"equal length: the first", "DL1AB/G4XYZ", "Germany"},
          {"equal length, the other order", "G4XYZ/DL1AB", "England"},
          {"shorter part finds nothing: the other", "QQ/DL1ABC", "Germany"},
          {"empty parts are skipped", "DL1ABC//P", "Germany"},
          {"KG4 with two letters", "KG4AB", "Guantanamo Bay"},
          {"KG4 with three letters", "KG4ABC", "United States"},
          {"KG4 with one letter", "KG4A", "United States"},
          {"KG4 with two letters and a modifier", "KG4AB/P", "Guantanamo Bay"},
          {"KG4 as the prefix of a compound", "KG4/W1ABC", "Guantanamo Bay"},
          {"an entry without main prefix is not read", "EMPTYA", ""},
          {"nothing matches", "QQ9QQ", ""},
          {"only a modifier", "/P", ""},
      });
}

TEST(Resolver, DropsEveryModifier) {
  const Resolver resolver(RuleList());
  for (const char* modifier :
       {"P", "M", "PM", "QRP", "QRPP", "LGT", "A", "B", "LH", "J", "BCN", "YOTA", "QRO"}) {
    SCOPED_TRACE(modifier);
    EXPECT_EQ(resolver.Resolve(std::string("DL1ABC/") + modifier).Country, "Germany");
    // With the modifier gone two parts remain, and VK9X, the shorter one, gives the entity. A
    // modifier must therefore be dropped before the lengths are compared: P or QRP would be
    // shorter still.
    EXPECT_EQ(resolver.Resolve(std::string("VK9X/DL1ABC/") + modifier).Country, "Christmas Island");
  }
}

TEST(Resolver, MaritimeAndAeronauticalMobileHaveNoEntity) {
  const Resolver resolver(RuleList());
  // The ending decides before any entry is looked at, so neither the prefix VK9X nor the exact
  // entry K1XX gives a country here.
  for (const char* call : {"DL1ABC/MM", "dl1abc/mm", "VK9X/W1ABC/MM", "K1XX/MM"}) {
    SCOPED_TRACE(call);
    const Resolution answer = resolver.Resolve(call);
    EXPECT_EQ(answer.Status, ResolutionStatus::MaritimeMobile);
    EXPECT_EQ(answer.Country, "");
  }
  const Resolution air = resolver.Resolve("DL1ABC/AM");
  EXPECT_EQ(air.Status, ResolutionStatus::AeronauticalMobile);
  EXPECT_EQ(air.Country, "");
  EXPECT_EQ(StatusText(ResolutionStatus::MaritimeMobile), "maritime mobile");
  EXPECT_EQ(StatusText(air.Status), "aeronautical mobile");
  // Before a slash it is a part like any other, here read by the key M.
  EXPECT_EQ(resolver.Resolve("MM/DL1ABC").Country, "England");
}

TEST(Resolver, SaysWhyACallIsNotResolvable) {
  const Resolver resolver(RuleList());
  EXPECT_EQ(resolver.Resolve("").Reason, "empty call");
  EXPECT_EQ(resolver.Resolve(" \t ").Reason, "empty call");
  EXPECT_EQ(resolver.Resolve("QQ9QQ").Reason, "no entry matches");
  // The call itself is not empty, but nothing is left once the modifier is dropped, so the reason
  // is that of a failed match and not "empty call".
  EXPECT_EQ(resolver.Resolve("/P").Reason, "no entry matches");
  EXPECT_EQ(resolver.Resolve("DL1ABC").Reason, "");
  EXPECT_EQ(StatusText(resolver.Resolve("QQ9QQ").Status), "not resolvable");
  EXPECT_EQ(StatusText(resolver.Resolve("DL1ABC").Status), "resolved");
}

TEST(Resolver, AnswersTheEntitysFields) {
  const Resolver resolver(RuleList());
  // Typed in lower case with a modifier: Call keeps the modifier and is upper-cased, while Key is
  // that of the entry that matched.
  const Resolution germany = resolver.Resolve("dl1abc/p");
  EXPECT_EQ(germany.Call, "DL1ABC/P");
  EXPECT_EQ(germany.Key, "DL");
  EXPECT_FALSE(germany.ExactEntry);
  EXPECT_EQ(germany.MainPrefix, "DL");
  EXPECT_FALSE(germany.WaeOnly);
  EXPECT_EQ(germany.Continent, "EU");
  EXPECT_EQ(germany.Lat, 51.0);
  // The list counts longitude west of Greenwich as positive, so the -10.0 in Germany's line is
  // turned round here, and Hawaii's 157.48 becomes -157.48 further down.
  EXPECT_EQ(germany.Long, 10.0);    // east positive
  // Longitude: 10 + 180 is 190, which holds nine fields of 20 degrees (J) and five squares of 2
  // degrees (5). Latitude: 51 + 90 is 141, fourteen fields of 10 degrees (O); the remainder comes
  // out just under one degree and is cut to 0 instead of 1.
  EXPECT_EQ(germany.Grid, "JO50");  // as the window shows it: 141 / 10 is a little under 14.1
  EXPECT_FALSE(germany.CqZone.has_value());  // no zones given

  const Resolution italy = resolver.Resolve("IG9ABC");
  EXPECT_EQ(italy.MainPrefix, "IG9");
  // The star sets this flag and is not part of the main prefix checked above.
  EXPECT_TRUE(italy.WaeOnly);

  const Resolution exact = resolver.Resolve("K1XX");
  EXPECT_EQ(exact.Key, "K1XX");
  EXPECT_TRUE(exact.ExactEntry);
  EXPECT_EQ(exact.Long, -157.48);
}

TEST(Resolver, PositionsAreOptionalButMustBeNumbers) {
  const CountryList list = ListOf({
      "ZA;ZA;No Position;EU;;;False;",
      "ZB;ZB;Bad Latitude;EU;4x.5;1.0;False;",
  });
  // Building the resolver does not fail on the bad latitude; the error comes only when a call
  // reaches that entry. A wrong number thus does not stop calls of other entities, as ZA1A shows.
  const Resolver resolver(list);
  const Resolution none = resolver.Resolve("ZA1A");
  EXPECT_EQ(none.Country, "No Position");
  // Empty fields are not an error: the entity is still answered, but without a position and so
  // without a grid.
  EXPECT_FALSE(none.Lat.has_value());
  EXPECT_FALSE(none.Long.has_value());
  EXPECT_EQ(none.Grid, "");
  EXPECT_EQ(ErrorOf([&] { resolver.Resolve("ZB1A"); }),
            "'4x.5' is not a valid floating point value");
}

TEST(Resolver, ReadsTheExactFlagAsTheLookupDoes) {
  const CountryList list = ListOf({
      "Z;Z;Zed Land;EU;1.0;1.0;False;",
      "ZA1A;Z;Blanks Around;EU;1.0;1.0; True ;",
      "ZB1B;Z;More Fields;EU;1.0;1.0;True;more;",
      "ZC1C;Z;No Last Separator;EU;1.0;1.0;True",
      "ZD1D;Z;Lower Case;EU;1.0;1.0;true;",
      "ZE1E  ; Z ; Blank Fields ;EU; 2.0 ; 3.0 ;False;",
  });
  const Resolver resolver(list);
  // These three flags count as True: one with blanks around it, one with a further field behind it
  // and one that ends the line without a separator. With an X added, the call is longer than the
  // exact key and falls back to the prefix entry Z.
  for (const char* call : {"ZA1A", "ZB1B", "ZC1C"}) {
    SCOPED_TRACE(call);
    EXPECT_TRUE(resolver.Resolve(call).ExactEntry);
    EXPECT_EQ(resolver.Resolve(std::string(call) + "X").Country, "Zed Land");
    // The lookup reads the flag the same way: its exact entry does not answer the call's start.
    EXPECT_EQ(LookupCallsign(list, std::string(call, 3), '.').Result, ", Main Pfx: , Continent: ");
  }
  // "true" is no exact flag: a prefix entry that any longer call begins with.
  EXPECT_EQ(resolver.Resolve("ZD1DX").Country, "Lower Case");
  // Blanks around a field are dropped before it is used. The key ZE1E could not begin ZE1EX with
  // its two trailing blanks, and the longitude 3.0 west still reads as a number and becomes -3.0.
  const Resolution blanks = resolver.Resolve("ZE1EX");
  EXPECT_EQ(blanks.Key, "ZE1E");
  EXPECT_EQ(blanks.MainPrefix, "Z");
  EXPECT_EQ(blanks.Country, "Blank Fields");
  EXPECT_EQ(blanks.Lat, 2.0);
  EXPECT_EQ(blanks.Long, -3.0);
}

TEST(Resolver, TheFirstEntryOfAKeyWinsAndKeysIgnoreCase) {
  // The root collation puts the lower-case line first; both keys read as ZZ.
  const CountryList list = ListOf({
      "zz;ZZ;First Land;EU;1.0;1.0;False;",
      "ZZ;ZZ;Second Land;EU;1.0;1.0;False;",
  });
  // An ASSERT, because the next check means something only while the lower-case line really comes
  // first in the list.
  ASSERT_EQ(LinesOf(list).front(), "zz;ZZ;First Land;EU;1.0;1.0;False;");
  EXPECT_EQ(Resolver(list).Resolve("ZZ1A").Country, "First Land");
}

TEST(Resolver, NeverChangesTheListAndTheLookupAnswersTheSame) {
  // A copy of its own, since the list is emptied at the end and RuleList is shared with other
  // tests.
  CountryList list = ListOf({});
  for (int i = 0; i < RuleList().Count(); ++i) list.Add(RuleList().Get(i));
  const std::vector<std::string> before = LinesOf(list);
  const char* const typed[] = {"DL1ABC", "W1ABC/4", "VK9X/W1ABC", "K1XX", "KG4AB", "QQ", ""};
  std::vector<std::string> lookups;
  // Taken before the resolver exists, so that a change made by building it would show as well as
  // one made by resolving. QQ and the empty text cover the lookup's answers when nothing fits.
  for (const char* call : typed) lookups.push_back(LookupCallsign(list, call, '.').Result);

  const Resolver resolver(list);
  for (const char* call : typed) resolver.Resolve(call);

  EXPECT_EQ(LinesOf(list), before);
  for (std::size_t i = 0; i < std::size(typed); ++i) {
    EXPECT_EQ(LookupCallsign(list, typed[i], '.').Result, lookups[i]) << typed[i];
  }
  // And the resolver keeps its own copy: emptying the list afterwards does not reach it.
  list.Clear();
  EXPECT_EQ(resolver.Resolve("DL1ABC").Country, "Germany");
}

// ---- Zones from the country file ----

class ResolverZones : public WorkFolderTest {};

TEST_F(ResolverZones, AreReadByKeyAndAbsentForTheOperatorsOwnEntries) {
  namespace p = testing::plist;
  Write(kCountryFileName,
        p::File({p::FullEntry("JA", "JA", "Japan", "AS", "36.4", "-138.38"),
                 p::Entry("KH6", p::String("Country", "Hawaii") + p::Integer("CQZone", "31") +
                                     p::Integer("ITUZone", "61") + p::Real("GMTOffset", "-10.0")),
                 p::Entry("XX", p::Integer("CQZone", "not a number"))}));
  const CountryFileZones zones = ReadCountryFileZones(PathOf(kCountryFileName).string());
  ASSERT_EQ(zones.Problem, "");
  ASSERT_EQ(zones.ByKey.size(), 3U);
  EXPECT_EQ(zones.ByKey.at("KH6").CqZone, 31);
  EXPECT_EQ(zones.ByKey.at("KH6").ItuZone, 61);
  EXPECT_EQ(zones.ByKey.at("KH6").UtcOffset, -10.0);
  // A zone that is not a number costs only that value: the entry still counts among the three
  // keys, and Problem stays empty.
  EXPECT_FALSE(zones.ByKey.at("XX").CqZone.has_value());

  const CountryList list =
      ListOf({"JA;JA;Japan;AS;36.4;-138.38;False;", "ZZ1;ZZ1;Example Land;EU;45.5;-9.25;False;"});
  const Resolver resolver(list, &zones);
  const Resolution japan = resolver.Resolve("JA1ABC");
  EXPECT_EQ(japan.CqZone, 25);
  EXPECT_EQ(japan.ItuZone, 45);
  EXPECT_EQ(japan.UtcOffset, 9.0);
  // ZZ1 is in the list but not in the country file. The call resolves as usual, and its zones are
  // absent, not zero.
  const Resolution own = resolver.Resolve("ZZ1AB");
  EXPECT_EQ(own.Country, "Example Land");
  EXPECT_FALSE(own.CqZone.has_value());
  EXPECT_FALSE(own.ItuZone.has_value());
  EXPECT_FALSE(own.UtcOffset.has_value());
}

// The zones of every entity at once are those that each entity's own scan gives: an entity
// whose entries carry several zones, repeated and out of order, one whose prefix differs only
// by its "*", entries without zones, and a resolver without any.
TEST_F(ResolverZones, OfEveryEntityAreThoseOfEachEntityAlone) {
  namespace p = testing::plist;
  // Makes an entry that has its zones and no other fields; the country data comes from the list
  // below instead.
  const auto zoned = [](const char* key, const char* cq, const char* itu) {
    return p::Entry(key, p::Integer("CQZone", cq) + p::Integer("ITUZone", itu));
  };
  Write(kCountryFileName,
        p::File({zoned("K", "5", "8"), zoned("W", "3", "6"), zoned("N", "5", "7"),
                 zoned("KH6", "31", "61"), zoned("IG9", "33", "37"), zoned("IH9", "34", "38")}));
  const CountryFileZones zones = ReadCountryFileZones(PathOf(kCountryFileName).string());
  ASSERT_EQ(zones.Problem, "");
  const CountryList list = ListOf({
      "K;K;United States;NA;37.6;91.87;False;",
      "KH6;KH6;Hawaii;OC;21.12;157.48;False;",
      "W;K;United States;NA;37.6;91.87;False;",
      "N;K;United States;NA;37.6;91.87;False;",
      "AA;K;United States;NA;37.6;91.87;False;",
      "IG9;*IG9;African Italy;AF;35.67;-12.67;False;",
      "IH9;IG9;African Italy;AF;35.67;-12.67;False;",
      "ZZ1;ZZ1;Example Land;EU;45.5;-9.25;False;",
  });
  for (const bool withZones : {true, false}) {
    SCOPED_TRACE(withZones ? "with zones" : "without zones");
    const Resolver resolver(list, withZones ? &zones : nullptr);
    const Resolver::EveryEntityZones every = resolver.ZonesOfEveryEntity();
    // Checked first and as an ASSERT, because the loop uses each entry number up to EntryCount as
    // an index into this answer.
    ASSERT_EQ(every.OfEntry.size(), static_cast<std::size_t>(resolver.EntryCount()));
    for (int entry = 0; entry < resolver.EntryCount(); ++entry) {
      const EntityZones alone = resolver.ZonesOfEntity(entry);
      EXPECT_EQ(every.Of(entry).CqZones, alone.CqZones) << "entry " << entry;
      EXPECT_EQ(every.Of(entry).ItuZones, alone.ItuZones) << "entry " << entry;
    }
    const int usa = resolver.Match("W1ABC").Entry;
    // K, W and N give the CQ zones 5, 3 and 5, which become 3 and 5: sorted, each once. Their ITU
    // zones 8, 6 and 7 become 6, 7, 8. AA belongs to the same entity but is not in the country
    // file, so it adds nothing.
    EXPECT_EQ(every.Of(usa).CqZones, withZones ? std::vector<int>({3, 5}) : std::vector<int>());
    EXPECT_EQ(every.Of(usa).ItuZones, withZones ? std::vector<int>({6, 7, 8}) : std::vector<int>());
    // IH9 has the main prefix IG9 and the entry IG9 has *IG9. They are two entities despite the
    // same country name, so zone 33 must not appear here.
    EXPECT_EQ(every.Of(resolver.Match("IH9A").Entry).CqZones,
              withZones ? std::vector<int>({34}) : std::vector<int>());
  }
}

// ---- The full country file, as an operator asks ----

// The shared full country file, copied into a folder of its own and converted once for all
// tests of this suite.
class ResolverOnFullFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::filesystem::path source = testing::SharedDataFile(kCountryFileName);
    if (!std::filesystem::exists(source)) return;  // SetUp says so
    // The process number keeps test processes that run at the same time out of each other's
    // folder. When the shared file is missing, folder_ stays empty and the teardown removes
    // nothing.
    folder_ =
        std::filesystem::temp_directory_path() / ("corvane-resolver-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(source, folder_ / kCountryFileName,
                               std::filesystem::copy_options::overwrite_existing);
    testing::RecordingHost host;  // records the pause instead of waiting
    data_ = std::make_unique<CountryData>(folder_.string() + "/", host, RootCollator());
    data_->ConvertCountryFile();
    zones_ = std::make_unique<CountryFileZones>(
        ReadCountryFileZones((folder_ / kCountryFileName).string()));
    // Set last, so a resolver that is there means the copy, the conversion and the reading of the
    // zones all ran to their end.
    resolver_ = std::make_unique<Resolver>(data_->List(), zones_.get());
  }
  static void TearDownTestSuite() {
    // In reverse order of creation: the resolver was given the list and the zones, so it goes
    // before them.
    resolver_.reset();
    zones_.reset();
    data_.reset();
    // Taking the error code keeps a folder that cannot be removed from throwing out of the
    // teardown.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  void SetUp() override {
    if (!testing::HaveSharedData(testing::SharedDataFile(kCountryFileName))) return;
    // A fatal failure in SetUp keeps the test body from running, and the bodies use resolver_
    // without checking it.
    ASSERT_TRUE(resolver_) << "the shared country file did not convert";
  }

  // Static because GoogleTest makes a new fixture object for each test; members of the object
  // would mean converting the full file again every time.
  static inline std::filesystem::path folder_;
  static inline std::unique_ptr<CountryData> data_;
  static inline std::unique_ptr<CountryFileZones> zones_;
  static inline std::unique_ptr<Resolver> resolver_;
};

TEST_F(ResolverOnFullFile, AnswersWhatAnOperatorWouldSay) {
  ExpectCountries(*resolver_,
                  {
                      {"plain call", "DL1ABC", "Fed. Rep. of Germany"},
                      {"plain call, lower case", "g4xyz", "England"},
                      {"M is an English prefix", "M0ABC", "England"},
                      {"exact call", "DX0RN", "Spratly Islands"},
                      {"exact call's prefix alone", "DX0RNA", "Philippines"},
                      {"exact call with a modifier", "DX0RN/P", "Spratly Islands"},
                      {"exact call with a slash", "9KE/PG5M", "Spratly Islands"},
                      {"portable", "G4XYZ/P", "England"},
                      {"mobile", "DL1ABC/M", "Fed. Rep. of Germany"},
                      {"QRP", "DL1ABC/QRP", "Fed. Rep. of Germany"},
                      {"lighthouse", "G4XYZ/LH", "England"},
                      {"area digit", "W1ABC/4", "United States of America"},
                      {"area digit to Asia", "UA1ABC/9", "Asiatic Russia"},
                      {"prefix first", "VK9/W1ABC", "Norfolk Island"},
                      {"prefix last", "W1ABC/VK9", "Norfolk Island"},
                      {"shorter part", "VE1ABC/VP9", "Bermuda"},
                      {"prefix, home call, modifier", "KH6/W1ABC/M", "Hawaii"},
                      {"KG4 with two letters", "KG4AB", "Guantanamo Bay"},
                      {"KG4 with three letters", "KG4ABC", "United States of America"},
                      {"WAE entity", "IG9ABC", "African Italy"},
                      {"& as written", "9Y4AB", "Trinidad & Tobago"},
                      {"a rover's R", "OT4A/R", "Belgium"},
                      {"a relay's R", "DL1ABC/R", "Fed. Rep. of Germany"},
                      {"the key as a whole wins", "WE9G/VP2V", "British Virgin Islands"},
                      {"also in front", "VP2V/WE9G", "British Virgin Islands"},
                      {"nothing", "QQ9QQQ", ""},
                      {"empty line", "", ""},
                  });
  EXPECT_EQ(resolver_->Resolve("DL1ABC/MM").Status, ResolutionStatus::MaritimeMobile);
  EXPECT_EQ(resolver_->Resolve("DL1ABC/AM").Status, ResolutionStatus::AeronauticalMobile);

  // More parts than the room on the stack holds: the rest go on to the heap, none is lost.
  std::string manyParts = "W1ABC";
  for (int i = 0; i < 100; ++i) manyParts += "/QQ9QQ";
  // VP9 is the shortest of 102 parts, and QQ9QQ matches nothing. Here it stands last, so it would
  // be the first to go missing if parts beyond the fixed room were dropped, and W1ABC would answer
  // instead. The next line puts it first.
  EXPECT_EQ(resolver_->Resolve(manyParts + "/VP9").Country, "Bermuda");
  EXPECT_EQ(resolver_->Resolve("VP9/" + manyParts).Country, "Bermuda");
}

TEST_F(ResolverOnFullFile, AnswersFieldsAndZonesFromTheCountryFile) {
  ASSERT_EQ(zones_->Problem, "");
  const Resolution italy = resolver_->Resolve("IG9ABC");
  EXPECT_EQ(italy.MainPrefix, "IG9");
  EXPECT_TRUE(italy.WaeOnly);
  EXPECT_EQ(italy.Continent, "AF");
  EXPECT_EQ(italy.CqZone, 33);
  EXPECT_EQ(italy.ItuZone, 37);
  EXPECT_EQ(italy.UtcOffset, 1.0);
  EXPECT_EQ(italy.Lat, 35.67);
  EXPECT_EQ(italy.Long, 12.67);
  EXPECT_EQ(italy.Dxcc, 248);  // a WAE-only entity counts for its DXCC parent
  EXPECT_EQ(italy.DxccEntity, "Italy");

  const Resolution hawaii = resolver_->Resolve("KH6/W1ABC/M");
  EXPECT_EQ(hawaii.UtcOffset, -10.0);  // west of Greenwich: negative
  EXPECT_EQ(hawaii.CqZone, 31);
  EXPECT_EQ(hawaii.Long, -157.48);
  // -157.48 + 180 is 22.52: one full field of 20 degrees gives B, and the 2.52 left over holds one
  // square of 2 degrees, the first 1. L and the second 1 stand for a latitude from 21 to 22
  // degrees north.
  EXPECT_EQ(hawaii.Grid, "BL11");
  EXPECT_EQ(hawaii.Dxcc, 110);
  EXPECT_EQ(hawaii.DxccEntity, "Hawaii");

  const Resolution exact = resolver_->Resolve("DX0RN");
  EXPECT_TRUE(exact.ExactEntry);
  // The main prefix comes from the entry and need not begin the call: DX0RN starts with DX, which
  // by itself leads to the Philippines.
  EXPECT_EQ(exact.MainPrefix, "1S");
  EXPECT_EQ(exact.CqZone, 26);
}

TEST_F(ResolverOnFullFile, GivesTheZonesOfEveryEntityAsEachEntityAlone) {
  const Resolver::EveryEntityZones every = resolver_->ZonesOfEveryEntity();
  ASSERT_EQ(every.OfEntry.size(), static_cast<std::size_t>(resolver_->EntryCount()));
  EXPECT_EQ(every.Of(resolver_->Match("W1ABC").Entry).CqZones, std::vector<int>({3, 4, 5, 7}));
  // Each entity's own scan goes over every entry: a sample of entries, the last among them.
  for (int entry = resolver_->EntryCount() - 1; entry >= 0; entry -= 997) {
    const EntityZones alone = resolver_->ZonesOfEntity(entry);
    EXPECT_EQ(every.Of(entry).CqZones, alone.CqZones) << "entry " << entry;
    EXPECT_EQ(every.Of(entry).ItuZones, alone.ItuZones) << "entry " << entry;
  }
}

TEST_F(ResolverOnFullFile, ResolvingLeavesTheListAndTheLookupAsTheyWere) {
  const std::vector<std::string> before = LinesOf(data_->List());
  const std::string lookup = LookupCallsign(data_->List(), "DL1ABC", '.').Result;
  // A resolver of its own, made after the list was noted, so that building it is covered too; the
  // shared one already existed. It gets no zones, which these checks do not need.
  const Resolver again(data_->List());
  for (const char* call : {"DL1ABC", "KG4AB", "VK9/W1ABC", "DX0RN/P"}) again.Resolve(call);
  EXPECT_EQ(LinesOf(data_->List()), before);
  EXPECT_EQ(LookupCallsign(data_->List(), "DL1ABC", '.').Result, lookup);
}

}  // namespace
}  // namespace corvane

// The place search: the first entry whose country, or else main prefix, holds the text.

#include "lookup/place_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "countrydata/country_list.h"
#include "test_support.h"

namespace corvane {
namespace {

using testing::RootCollator;

// Asks SearchPlace for pieces of country names and main prefixes and compares the whole answer,
// which starts with the continent. Two of the tests search the list built here. It hands out its
// entries in the order of the root collation, not as they were added, and that order decides which
// of several matches wins. The last test builds its own list for a name outside ASCII.
CountryList Places() {
  CountryList list(RootCollator());
  for (const char* line : {
           "5N;5N;Nigeria;AF;9.87;-7.98;False;",
           "5U;5U;Niger;AF;17.63;-9.43;False;",
           "AX;VK;Australia;OC;-23.70;-132.33;False;",
           "VK9C;VK9C;Cocos (Keeling) Islands;OC;-12.15;-96.82;False;",
           "JA;JA;Japan;AS;36.40;-138.40;False;",
           "1A;1A;Landia;EU;41.90;-12.43;False;",
           "2A;2A;New Land;EU;1.00;1.00;False;",
           "X;Q;Zed;",
           "ZL;ZL;New Zealand;OC;-41.83;-173.27;False;",
       }) {
    list.Add(line);
  }
  return list;
}

struct PlaceCase {
  const char* text;
  const char* result;  // nullptr: no result
};

// LAND is also in Cocos (Keeling) Islands, added before Landia, yet Landia answers because its key
// 1A sorts ahead of VK9C. In the same way NIGER stops at Nigeria (5N) before it reaches Niger
// (5U). Zed's line ends before a continent, so its answer begins with the colon.
TEST(SearchPlace, FindsTheFirstEntryWhoseCountryOrPrefixHoldsTheText) {
  const CountryList list = Places();
  const PlaceCase cases[] = {
      {"japan", "AS: Country: Japan, Main Prefix: JA"},
      {"JAP", "AS: Country: Japan, Main Prefix: JA"},
      {"jApAn", "AS: Country: Japan, Main Prefix: JA"},
      {"NIGER", "AF: Country: Nigeria, Main Prefix: 5N"},
      {"niger", "AF: Country: Nigeria, Main Prefix: 5N"},
      {"VK", "OC: Country: Australia, Main Prefix: VK"},
      {"VK9", "OC: Country: Cocos (Keeling) Islands, Main Prefix: VK9C"},
      {"LAND", "EU: Country: Landia, Main Prefix: 1A"},
      {" LAND", "EU: Country: New Land, Main Prefix: 2A"},
      {"ZEALAND", "OC: Country: New Zealand, Main Prefix: ZL"},
      {"zed", ": Country: Zed, Main Prefix: Q"},
      {"(keeling)", "OC: Country: Cocos (Keeling) Islands, Main Prefix: VK9C"},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    EXPECT_EQ(SearchPlace(list, c.text), std::optional<std::string>(c.result));
  }
}

TEST(SearchPlace, GivesNothingWhenNoEntryHoldsTheText) {
  const CountryList list = Places();
  // Blanks count, at either end or doubled, and the other fields are not searched: AS is Japan's
  // continent, 36.40 its latitude.
  for (const char* text : {"", "Atlantis", "JAPAN ", " JAPAN", "AS", "36.40", ";", "NEW  LAND"}) {
    SCOPED_TRACE(std::string("text \"") + text + "\"");
    EXPECT_EQ(SearchPlace(list, text), std::nullopt);
  }
  EXPECT_EQ(SearchPlace(CountryList(RootCollator()), "JAPAN"), std::nullopt);
}

TEST(SearchPlace, OnlyLettersAToZAreUpperCased) {
  CountryList list(RootCollator());
  list.Add("FO;FO;Polyn\xC3\xA9sie;OC;");  // Polynésie
  EXPECT_EQ(SearchPlace(list, "polyn\xC3\xA9sie"),
            "OC: Country: Polyn\xC3\xA9sie, Main Prefix: FO");
  // É ends in the byte 89 and é in A9; neither is changed, so they differ.
  EXPECT_EQ(SearchPlace(list, "POLYN\xC3\x89SIE"), std::nullopt);
}

}  // namespace
}  // namespace corvane

// The order of the country list: letter case ignored, punctuation before digits before letters,
// and UTF-8 texts in line with ASCII ones.

#include "platform/collation.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unicode/ucol.h>
#endif

#include <string>
#include <vector>

#include "countrydata/country_list.h"
#include "test_support.h"

// Platform difference: the engine's texts are UTF-8 on Linux and the ANSI code page on Windows
// (platform/text_encoding.h), so a letter such as E acute has other bytes.
#ifdef _WIN32
#define E_ACUTE_UPPER "\xC9"
#define E_ACUTE_LOWER "\xE9"
#else
#define E_ACUTE_UPPER "\xC3\x89"
#define E_ACUTE_LOWER "\xC3\xA9"
#endif

namespace corvane {
namespace {

using testing::LinesOf;
using testing::RootCollator;
using Lines = std::vector<std::string>;

int Sign(int order) { return (order > 0) - (order < 0); }

struct OrderCase {
  const char* name;
  const char* a;
  const char* b;
  int order;  // -1: a sorts first; 0: equal; 1: b sorts first
};

TEST(Collation, OrdersPunctuationDigitsLetters) {
  const OrderCase cases[] = {
      {"semicolon before digit", ";", "0", -1},
      {"slash before digit", "/", "0", -1},
      {"semicolon before letter", ";", "A", -1},
      {"digit before letter", "9", "A", -1},
      {"digits in order", "1", "2", -1},
      {"letters in order", "A", "B", -1},
      {"end of key before a longer key", "K;K;United States;", "KH6;KH6;Hawaii;", -1},
      {"end of key before digit", "VK9;x;", "VK90;x;", -1},
      {"slash in a key", "3D2/C;", "3D2C;", -1},
      {"digit prefix before letter prefix", "9M0;", "AA;", -1},
      {"blank sorts first", " ;", ";", -1},
      {"shorter equal start first", "VK9", "VK9C", -1},
  };
  const platform::Collator& collator = RootCollator();
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sign(collator.Compare(c.a, c.b)), c.order);
    EXPECT_EQ(Sign(collator.Compare(c.b, c.a)), -c.order);
  }
}

TEST(Collation, IgnoresLetterCase) {
  const OrderCase cases[] = {
      {"whole record", "JA;JA;Japan;AS;", "ja;ja;JAPAN;as;", 0},
      {"mixed", "Vk9x;", "vK9X;", 0},
      {"non-ASCII letters", E_ACUTE_UPPER "LAND;", E_ACUTE_LOWER "land;", 0},  // ÉLAND, éland
      {"case does not outrank a later letter", "ab", "AC", -1},
      {"case does not outrank a later letter, reversed", "AB", "ac", -1},
  };
  const platform::Collator& collator = RootCollator();
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sign(collator.Compare(c.a, c.b)), c.order);
  }
}

TEST(Collation, AccentedLettersSortBesideTheirBaseLetter) {
  CountryList list(RootCollator());
  // Mixing pure ASCII lines with UTF-8 ones must give one consistent order.
  for (const char* line :
       {"F;", E_ACUTE_UPPER ";",  // É;
        "D;", "E;", E_ACUTE_UPPER "a;", "Eb;", "Ea;", "Ez;", E_ACUTE_UPPER "z;", "e;"}) {
    list.Add(line);
  }
  // Each E_ACUTE_UPPER is joined to the rest of its line, as in the loop above, and "e;" is left
  // out as a duplicate of "E;": no comma is missing.
  // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
  EXPECT_EQ(LinesOf(list), (Lines{"D;", "E;", E_ACUTE_UPPER ";", "Ea;", E_ACUTE_UPPER "a;", "Eb;",
                                  "Ez;", E_ACUTE_UPPER "z;", "F;"}));
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.IndexOf(list.Get(i)), i) << list.Get(i);
}

TEST(Collation, NonAsciiDuplicateDifferingInCaseIsFound) {
  CountryList list(RootCollator());
  list.Add("FO;FO;French Polyn" E_ACUTE_LOWER "sie;OC;");
  list.Add("E;");
  list.Add("FO;FO;FRENCH POLYN" E_ACUTE_UPPER "SIE;OC;");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf("fo;fo;french polyn" E_ACUTE_UPPER "sie;oc;"), 1);
}

TEST(Collation, BytesThatAreNoUtf8StillSortAndAreFound) {
  CountryList list(RootCollator());
  // Single-byte texts from another code page: a degree sign and a lone e acute.
  for (const char* line : {"B\xB0;", "A;", "C\xE9;", "B;"}) list.Add(line);
  ASSERT_EQ(list.Count(), 4);
  for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.IndexOf(list.Get(i)), i);
  EXPECT_EQ(list.Get(0), "A;");
}

TEST(Collation, LinesDifferingInMoreThanCaseAreDistinct) {
  const struct {
    const char* name;
    const char* a;
    const char* b;
  } cases[] = {
      {"accent", "E;", E_ACUTE_UPPER ";"},
      {"slash", "3D2/C;", "3D2C;"},
      {"hyphen", "A-B;", "AB;"},
      {"blank", "A B;", "AB;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountryList list(RootCollator());
    list.Add(c.a);
    list.Add(c.b);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(list.IndexOf(c.b)), c.b);
  }
}

TEST(Collation, DifferentBytesThatAreNoUtf8AreDistinct) {
  // Record bytes are copied from the country and correction files unchanged; a file written
  // in a single-byte code page gives lines such as these, which differ in more than case.
  CountryList list(RootCollator());
  list.Add("FR/R;FR;R\xE9union;AF;");
  list.Add("FR/R;FR;R\xB0union;AF;");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_NE(list.IndexOf("FR/R;FR;R\xFCunion;AF;"), list.IndexOf("FR/R;FR;R\xE9union;AF;"));
}

// Linux only: ICU and its rank table are the Linux collation.
#ifndef _WIN32
// The rank table stands in for ICU on pure ASCII texts, and the list order decides which entry a
// lookup finds: both ways of comparing must agree with ICU's own comparison, set up alike.
TEST(Collation, AsciiTableAgreesWithIcuForRealLocales) {
  const std::vector<std::string> keys = {
      "",      " ",     ";",   "/",  "-",    ".",   ":",   "0",    "1",   "9",     "A",    "a",
      "AA",    "Aa",    "AE",  "B",  "C",    "CH",  "Ch",  "CZ",   "D",   "H",     "I",    "i",
      "IJ",    "J",     "K",   "k",  "KH6",  "KH0", "K;",  "K/",   "k1",  "O",     "OE",   "S",
      "SS",    "T",     "TH",  "U",  "V",    "W",   "X",   "Y",    "y",   "Z",     "ZZ",   "3D2/R;",
      "VK9X;", "VK9-X", "9A;", "I;", "IS0;", "Y;",  "YB;", "J;",   "LY;", "W1AW;", "DL.A", "DL A",
      "A\tB",  "AB",    "ab;", "AC", "VW;",  "WV;", "I1;", "\x7F", "Q~",  "Q_",
  };
  const struct {
    const char* locale;
    bool byTable;  // whether this locale's ASCII order is a plain per-character one
  } locales[] = {
      {"de_DE", true}, {"cs_CZ", false}, {"da_DK", false}, {"lt_LT", false},
      {"sv_SE", true}, {"tr_TR", true},  {"en_US", true},
  };
  for (const auto& l : locales) {
    SCOPED_TRACE(l.locale);
    const platform::Collator collator(l.locale);
    EXPECT_EQ(collator.ComparesAsciiByTable(), l.byTable);
    UErrorCode status = U_ZERO_ERROR;
    UCollator* icu = ucol_open(l.locale, &status);
    ucol_setStrength(icu, UCOL_SECONDARY);
    ucol_setAttribute(icu, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(icu, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    for (const std::string& a : keys) {
      const platform::CollationKey keyA = collator.KeyOf(a);
      for (const std::string& b : keys) {
        const int expected =
            Sign(ucol_strcollUTF8(icu, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                  static_cast<int32_t>(b.size()), &status));
        if (expected == 0) continue;  // equal to ICU: the tool orders them by folded bytes
        EXPECT_EQ(Sign(collator.Compare(a, b)), expected) << '"' << a << "\" vs \"" << b << '"';
        EXPECT_EQ(Sign(collator.Compare(keyA, collator.KeyOf(b))), expected)
            << '"' << a << "\" vs \"" << b << "\" as keys";
      }
    }
    ucol_close(icu);
  }
}
#endif

}  // namespace
}  // namespace corvane

// Number texts: the general format with at most 15 significant digits, and reading them back.

#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/error.h"
#include "test_support.h"

namespace corvane {
namespace {

using platform::FormatNumber;
using platform::ParseNumber;
using testing::ErrorOf;

struct FormatCase {
  double value;
  char separator;
  const char* text;
};

TEST(FormatNumber, WritesTheShortestFormWithFifteenDigits) {
  const FormatCase cases[] = {
      {51.041666666666664, '.', "51.0416666666667"},
      {-1.0 / 6, '.', "-0.166666666666667"},
      {152.91666666666666, '.', "152.916666666667"},
      {-27.458333333333332, '.', "-27.4583333333333"},
      {0.0, '.', "0"},
      {-0.0, '.', "0"},
      {152.0, '.', "152"},
      {-28.0, '.', "-28"},
      {36.40, '.', "36.4"},
      {-138.40, '.', "-138.4"},
      {0.1 + 0.2, '.', "0.3"},
      {1.5, ',', "1,5"},
      {-23.7, ',', "-23,7"},
      {1110.0, ',', "1110"},
      {0.0001, '.', "0.0001"},
      {0.00001, '.', "1E-5"},
      {-2.5e-300, ',', "-2,5E-300"},
      {1e20, '.', "1E20"},
      {1e14, '.', "100000000000000"},
      {1e15, '.', "1E15"},
      {123456789012345678.0, '.', "1.23456789012346E17"},
      {999999999999999.9, '.', "1E15"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.text);
    EXPECT_EQ(FormatNumber(c.value, c.separator), c.text);
  }
}

struct ParseCase {
  const char* text;
  char separator;
  double value;
};

TEST(ParseNumber, ReadsNumberTexts) {
  const ParseCase cases[] = {
      {"36.4", '.', 36.4}, {"-138.40", '.', -138.4},
      {"+3", '.', 3},      {"  12.5  ", '.', 12.5},
      {"0", '.', 0},       {"-0", '.', 0},
      {"1,5", ',', 1.5},   {"-23,70", ',', -23.7},
      {"1E-5", '.', 1e-5}, {"2.5e3", '.', 2500},
      {"1,5E2", ',', 150}, {"51.0416666666667", '.', 51.0416666666667},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseNumber(c.text, c.separator), c.value);
  }
}

TEST(ParseNumber, RejectsTextThatIsNoNumber) {
  const struct {
    const char* text;
    char separator;
  } cases[] = {
      {"abc", '.'},   {"", '.'},   {"  ", '.'},   {"1.2.3", '.'}, {"1,5", '.'}, {"1.5", ','},
      {"1,2,3", ','}, {"-", '.'},  {".", '.'},    {"12a", '.'},   {"1 2", '.'}, {"--1", '.'},
      {"1E", '.'},    {"E5", '.'}, {"0x10", '.'}, {"nan", '.'},   {"inf", '.'}, {"1e999", '.'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ErrorOf([&] { ParseNumber(c.text, c.separator); }),
              std::string("'") + c.text + "' is not a valid floating point value");
  }
}

TEST(NumberTexts, WrittenTextsReadBackToFifteenDigits) {
  for (const double value : {51.041666666666664, -0.16666666666666666, 1e-5, 123456.789, -1e20}) {
    for (const char separator : {'.', ','}) {
      SCOPED_TRACE(::testing::Message() << value << " with " << separator);
      const double back = ParseNumber(FormatNumber(value, separator), separator);
      EXPECT_NEAR(back, value, std::abs(value) * 1e-14);
    }
  }
}

}  // namespace
}  // namespace corvane

// Number texts: the general format with at most 15 significant digits, and reading them back.

#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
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

// The exponent form starts when the size of a value, rounded to fifteen digits, is below 1e-4 or
// reaches 1e15. Rounding comes first: 999999999999999.9 carries to 1000000000000000 and so is
// expected as 1E15. Negative zero has to lose its sign.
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

// The comparison is exact, so the parser has to return the same double the compiler makes of the
// literal. As -0.0 equals 0, the "-0" case does not tell whether the sign survives.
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

// The separator not asked for is an error, as are hexadecimal, nan and inf, which strtod would
// take, and 1e999, which is too large for a double.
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

// The general format as the C library writes it ("%.15G"), its exponent then written as the
// tool writes it ("1E-5", "1.5E20"): the reference for every number, fast paths or not.
std::string GeneralFormatOf(double value, char separator) {
  // Catches -0.0 too, as it equals 0; printf would write "-0".
  if (value == 0) return "0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text = buffer;
  // printf writes a sign and at least two digits here, so 1E-05 becomes 1E-5 and 1E+20 becomes
  // 1E20. Erasing zeros cannot empty the exponent, as %.15G uses one just below -4 or from 15 up.
  if (const auto e = text.find('E'); e != std::string::npos) {
    const bool negative = text[e + 1] == '-';
    std::string exponent = text.substr(e + 2);
    exponent.erase(0, exponent.find_first_not_of('0'));
    text = text.substr(0, e) + 'E' + (negative ? "-" : "") + exponent;
  }
  // Relies on printf writing a point, as it does in the default C locale.
  if (const auto dot = text.find('.'); dot != std::string::npos) text[dot] = separator;
  return text;
}

TEST(FormatNumber, AgreesWithTheGeneralFormatOnNumbersOfEveryKind) {
  // Whole numbers, short decimals as the country file holds them, and doubles of every
  // magnitude with up to 17 significant digits, around the edges of the fixed form.
  std::mt19937_64 random(1);
  std::vector<double> values = {1e15,  999999999999999.0,
                                1e-4,  9.99999999999999e-5,
                                1e-5,  0.0001234,
                                1e14,  123456789012345.6,
                                0.1,   0.3,
                                -0.5,  2.5e-300,
                                1e300, 51.041666666666664};
  // With the fixed seed the same numbers come on each run; adding or reordering draws changes
  // those that follow.
  for (int i = 0; i < 20000; ++i) {
    const int digits = static_cast<int>(random() % 17) + 1;
    const int exponent = static_cast<int>(random() % 44) - 22;
    const auto mantissa = static_cast<double>(random() % 100000000000000000ULL);
    // Cuts the mantissa, taken as 17 digits, to its leading ones and lets stod apply the power of
    // ten, which avoids the rounding of a separate multiplication. With digits 3 and exponent -1,
    // 36412345678901234 becomes 364, then "364e-1", then 36.4.
    const double scaled =
        std::stod(std::to_string(static_cast<long long>(mantissa / std::pow(10.0, 17 - digits))) +
                  "e" + std::to_string(exponent));
    values.push_back(i % 2 == 0 ? scaled : -scaled);
    values.push_back(std::round(scaled * 100) / 100);
    // The shift leaves 53 random bits, as many as a double holds, so the value is exact and stays
    // below 2 to the power of exponent.
    values.push_back(std::ldexp(static_cast<double>(random() >> 11), exponent - 53));
  }
  for (const double value : values) {
    for (const char separator : {'.', ','}) {
      ASSERT_EQ(FormatNumber(value, separator), GeneralFormatOf(value, separator))
          << std::setprecision(17) << value;
    }
  }
}

TEST(NumberTexts, WrittenTextsReadBackToFifteenDigits) {
  for (const double value : {51.041666666666664, -0.16666666666666666, 1e-5, 123456.789, -1e20}) {
    for (const char separator : {'.', ','}) {
      SCOPED_TRACE(::testing::Message() << value << " with " << separator);
      const double back = ParseNumber(FormatNumber(value, separator), separator);
      // Rounding to fifteen digits shifts a value by at most 5e-15 of its size, so the tolerance
      // scales with it: for -1e20 it is 1e6.
      EXPECT_NEAR(back, value, std::abs(value) * 1e-14);
    }
  }
}

}  // namespace
}  // namespace corvane

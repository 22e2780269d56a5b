#pragma once

// Number texts in the tool's general format, with the decimal separator of the user's locale.

#include <string>
#include <string_view>

namespace corvane::platform {

// The decimal separator of the user's locale (Linux: LC_ALL, LC_NUMERIC, LANG; Windows:
// GetLocaleInfoEx's LOCALE_SDECIMAL of the user's default locale), read anew
// at each call so that the value in force when a text is written or read is the one used.
char DecimalSeparator();

// Writes a number in the general format: the shortest form with at most 15 significant digits,
// trailing zeros dropped, no separator for a whole number, 0 for negative zero, and an exponent
// ("1E-5", "1E20") only where the fixed form would need one.
std::string FormatNumber(double value, char decimalSeparator);

// Reads a number text: optional blanks, optional sign, digits with at most one decimal
// separator, an optional exponent, optional blanks. Throws Error
// "'<text>' is not a valid floating point value" for anything else.
double ParseNumber(std::string_view text, char decimalSeparator);

}  // namespace corvane::platform

#include "platform/numbers.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#include <locale.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>
#include <string>
#include <system_error>

#include "base/ascii.h"
#include "base/error.h"
#include "platform/user_locale.h"

namespace corvane::platform {

#ifdef _WIN32
char DecimalSeparator() {
  // The user's setting, which GetLocaleInfoEx reads anew at each call.
  wchar_t text[8] = L"";
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, text, 8);
  // A separator of several characters cannot take the place of the records' one-byte ".".
  if (length != 2) return '.';
  char separator = '.';
  BOOL lost = FALSE;
  if (WideCharToMultiByte(CP_ACP, 0, text, 1, &separator, 1, nullptr, &lost) != 1 || lost) {
    return '.';
  }
  return separator;
}
#else
char DecimalSeparator() {
  static std::mutex mutex;
  static std::string cachedName;
  static char cachedSeparator = '.';
  static bool cached = false;

  const std::string name = UserLocaleName(LocaleCategory::Numeric);
  std::lock_guard lock(mutex);
  if (cached && name == cachedName) return cachedSeparator;

  char separator = '.';
  if (locale_t locale = newlocale(LC_NUMERIC_MASK, name.c_str(), static_cast<locale_t>(0))) {
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    // A separator of several bytes cannot take the place of the records' one-byte ".".
    if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') separator = radix[0];
    freelocale(locale);
  }
  cachedName = name;
  cachedSeparator = separator;
  cached = true;
  return separator;
}
#endif

namespace {

// The general format written from the shortest text that reads back as `value`, when that text
// has at most 15 significant digits; empty otherwise. Any decimal of 15 significant digits or
// fewer survives the trip to a double and back through 15 digits, so rounding `value` to 15
// digits gives those same digits: the text is the one the general format writes, and this only
// saves the work of rounding to 15 digits.
std::string ShortestGeneral(double value, char decimalSeparator) {
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  if (ec != std::errc{}) return {};
  // "-d.ddde+XX" or "de-XX": the sign, the digits without the point, the exponent.
  const char* p = buffer;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[32];
  int count = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '.') continue;
    if (count == 15) return {};
    digits[count++] = *p;
  }
  int exponent = 0;
  if (p == end || std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent).ec != std::errc{}) {
    return {};
  }

  std::string text;
  if (negative) text += '-';
  if (exponent < -4 || exponent >= 15) {
    text += digits[0];
    if (count > 1) {
      text += decimalSeparator;
      text.append(digits + 1, static_cast<std::size_t>(count - 1));
    }
    text += 'E';
    text += std::to_string(exponent);
  } else if (exponent < 0) {
    text += '0';
    text += decimalSeparator;
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text.append(digits, static_cast<std::size_t>(count));
  } else {
    const int whole = exponent + 1;
    text.append(digits, static_cast<std::size_t>(std::min(count, whole)));
    if (count > whole) {
      text += decimalSeparator;
      text.append(digits + whole, static_cast<std::size_t>(count - whole));
    } else {
      text.append(static_cast<std::size_t>(whole - count), '0');
    }
  }
  return text;
}

}  // namespace

std::string FormatNumber(double value, char decimalSeparator) {
  if (value == 0) return "0";  // negative zero too
  char buffer[64];
  // Whole numbers, the most common, and then most other numbers, without rounding to 15 digits.
  if (std::fabs(value) < 1e15 && std::trunc(value) == value) {
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    if (ec == std::errc{}) return std::string(buffer, end);
  }
  if (std::isfinite(value)) {
    if (std::string text = ShortestGeneral(value, decimalSeparator); !text.empty()) return text;
  }
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (ec != std::errc{}) return "0";
  std::string text(buffer, end);

  // to_chars writes exponents as "e-05" or "e+20"; the general format writes "E-5" and "E20".
  if (const auto e = text.find('e'); e != std::string::npos) {
    std::string exponent = text.substr(e + 1);
    const bool negative = exponent[0] == '-';
    exponent.erase(0, exponent.find_first_not_of("+-0"));
    text = text.substr(0, e) + 'E' + (negative ? "-" : "") + exponent;
  }
  if (const auto dot = text.find('.'); dot != std::string::npos) text[dot] = decimalSeparator;
  return text;
}

namespace {

[[noreturn]] void ThrowNotANumber(std::string_view text) {
  throw Error("'" + std::string(text) + "' is not a valid floating point value");
}

}  // namespace

double ParseNumber(std::string_view text, char decimalSeparator) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  std::size_t end = n;
  while (end > i && text[end - 1] == ' ') --end;

  // Copy the number into the form from_chars reads: no '+', '.' as separator.
  std::string plain;
  plain.reserve(end - i);
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  std::size_t digits = 0;
  while (i < end && IsDigit(text[i])) plain += text[i++], ++digits;
  if (i < end && text[i] == decimalSeparator) {
    plain += '.';
    ++i;
    while (i < end && IsDigit(text[i])) plain += text[i++], ++digits;
  }
  if (digits == 0) ThrowNotANumber(text);
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < end && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    std::size_t exponentDigits = 0;
    while (i < end && IsDigit(text[i])) plain += text[i++], ++exponentDigits;
    if (exponentDigits == 0) ThrowNotANumber(text);
  }
  if (i != end) ThrowNotANumber(text);

  double value = 0;
  const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc{} || ptr != plain.data() + plain.size() || !std::isfinite(value)) {
    ThrowNotANumber(text);
  }
  return value;
}

}  // namespace corvane::platform

// The list's order on Windows: CompareStringEx of the user's locale with NORM_IGNORECASE.

#include <windows.h>

#include <algorithm>
#include <string>

#include "base/error.h"
#include "platform/collation.h"
#include "platform/win32_text.h"

namespace corvane::platform {

namespace {

// "de_DE.UTF-8@euro" -> "de-DE"; "", "C" and "POSIX" -> "" (the invariant locale).
std::wstring WindowsLocaleName(const std::string& posixName) {
  std::string name = posixName.substr(0, posixName.find_first_of(".@"));
  if (name == "C" || name == "POSIX") return L"";
  std::replace(name.begin(), name.end(), '_', '-');
  return Wide(name);
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

const Collator& Collator::UserDefault() {
  static const Collator* const collator = [] {
    auto* user = new Collator("");  // kept to the end of the process, as the list needs it
    user->userDefault_ = true;
    return user;
  }();
  return *collator;
}

Collator::Collator(const std::string& localeName) : localeName_(WindowsLocaleName(localeName)) {
  if (!localeName_.empty() && !IsValidLocaleName(localeName_.c_str())) localeName_.clear();
}

Collator::~Collator() = default;

// One declaration serves both systems; ICU's collator uses its members.
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
CollationKey Collator::KeyOf(std::string text) const {
  CollationKey key;
  key.text_ = std::move(text);
  return key;
}

int Collator::Compare(std::string_view a, std::string_view b) const {
  return CompareTexts(a, false, b, false);
}

int Collator::CompareTexts(std::string_view a, bool /*aAscii*/, std::string_view b,
                           bool /*bAscii*/) const {
  const std::wstring wideA = Wide(a);
  const std::wstring wideB = Wide(b);
  const wchar_t* locale = userDefault_ ? LOCALE_NAME_USER_DEFAULT : localeName_.c_str();
  const int order =
      CompareStringEx(locale, NORM_IGNORECASE, wideA.data(), static_cast<int>(wideA.size()),
                      wideB.data(), static_cast<int>(wideB.size()), nullptr, nullptr, 0);
  if (order == 0) throw Error("Cannot compare texts in the user's locale");
  if (order != CSTR_EQUAL) return order == CSTR_LESS_THAN ? -1 : 1;

  // Texts that the locale finds equal but that differ in more than letter case (in characters
  // it ignores) stay apart: ordered by their lower-case UTF-16 texts.
  std::wstring lowerA = wideA;
  std::wstring lowerB = wideB;
  CharLowerBuffW(lowerA.data(), static_cast<DWORD>(lowerA.size()));
  CharLowerBuffW(lowerB.data(), static_cast<DWORD>(lowerB.size()));
  return Sign(lowerA.compare(lowerB));
}

}  // namespace corvane::platform

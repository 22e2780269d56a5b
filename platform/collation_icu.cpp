#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "base/error.h"
#include "platform/collation.h"
#include "platform/user_locale.h"

namespace corvane::platform {

namespace {

bool IsAscii(std::string_view text) {
  std::uint64_t bits = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    bits |= word;
  }
  for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(text[i]);
  return (bits & 0x8080808080808080ULL) == 0;
}

// "de_DE.UTF-8@euro" -> "de_DE"; the C and POSIX locales -> "" (ICU's root).
std::string IcuLocaleName(const std::string& posixName) {
  std::string name = posixName.substr(0, posixName.find_first_of(".@"));
  if (name == "C" || name == "POSIX") return "";
  return name;
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

const Collator& Collator::UserDefault() {
  static const Collator collator(UserLocaleName(LocaleCategory::Collate));
  return collator;
}

Collator::Collator(const std::string& localeName) {
  UErrorCode status = U_ZERO_ERROR;
  collator_ = ucol_open(IcuLocaleName(localeName).c_str(), &status);
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    collator_ = ucol_open("", &status);
  }
  if (U_FAILURE(status)) throw Error("ICU collation is not available");
  ucol_setStrength(collator_, UCOL_SECONDARY);
  ucol_setAttribute(collator_, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
  ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
  BuildAsciiTable();
}

Collator::~Collator() { ucol_close(collator_); }

namespace {

// True when the character gives more than one collation element.
bool ExpandsToSeveral(const UCollator* collator, UChar c) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationElements* elements = ucol_openElements(collator, &c, 1, &status);
  int count = 0;
  while (U_SUCCESS(status) && ucol_next(elements, &status) != UCOL_NULLORDER) ++count;
  ucol_closeElements(elements);
  return U_FAILURE(status) || count > 1;
}

// True when some contraction consists only of ASCII characters or some ASCII character expands
// to several collation elements: then a per-character table cannot reproduce the order. The
// root collation has neither, so only what the locale tailors is examined: asking ICU for all
// contractions and expansions instead costs milliseconds in every process.
bool AsciiNeedsContext(const UCollator* collator) {
  UErrorCode status = U_ZERO_ERROR;
  USet* tailored = ucol_getTailoredSet(collator, &status);
  if (U_FAILURE(status)) return true;
  bool needsContext = false;
  UChar buffer[64];
  const int32_t items = uset_getItemCount(tailored);
  for (int32_t i = 0; !needsContext && i < items; ++i) {
    UChar32 start = 0;
    UChar32 end = 0;
    UErrorCode itemStatus = U_ZERO_ERROR;
    const int32_t length = uset_getItem(tailored, i, &start, &end, buffer, 64, &itemStatus);
    if (U_FAILURE(itemStatus)) {
      needsContext = true;
    } else if (length > 0) {  // a contraction
      needsContext = std::all_of(buffer, buffer + length, [](UChar c) { return c < 0x80; });
    } else {  // a range of tailored characters: an ASCII one may expand
      for (UChar32 c = start; !needsContext && c <= end && c < 0x80; ++c) {
        needsContext = ExpandsToSeveral(collator, static_cast<UChar>(c));
      }
    }
  }
  uset_close(tailored);
  return needsContext;
}

int CompareChars(const UCollator* collator, char a, char b) {
  UErrorCode status = U_ZERO_ERROR;
  return ucol_strcollUTF8(collator, &a, 1, &b, 1, &status);
}

}  // namespace

void Collator::BuildAsciiTable() {
  if (AsciiNeedsContext(collator_)) return;

  UErrorCode status = U_ZERO_ERROR;
  UCollator* primary = ucol_clone(collator_, &status);
  if (U_FAILURE(status)) return;
  ucol_setStrength(primary, UCOL_PRIMARY);

  std::array<char, 128> chars{};
  std::iota(chars.begin(), chars.end(), 0);
  std::stable_sort(chars.begin(), chars.end(),
                   [&](char a, char b) { return CompareChars(collator_, a, b) < 0; });

  bool usable = true;
  std::uint8_t rank = 0;
  char previous = 0;
  for (const char c : chars) {
    UErrorCode s = U_ZERO_ERROR;
    if (ucol_strcollUTF8(collator_, &c, 1, "", 0, &s) == UCOL_EQUAL) continue;  // ignorable
    if (rank == 0 || CompareChars(collator_, previous, c) != 0) {
      // Neighbours equal at primary but not at secondary strength need two-level comparison.
      if (rank != 0 && CompareChars(primary, previous, c) == 0) usable = false;
      ++rank;
    }
    asciiRank_[static_cast<unsigned char>(c)] = rank;
    previous = c;
  }
  ucol_close(primary);
  asciiTableUsable_ = usable;
}

int Collator::CompareAscii(std::string_view a, std::string_view b) const {
  // Equal bytes have equal ranks, so the common beginning is skipped a word at a time.
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (std::uint64_t x, y; i + 8 <= common; i += 8) {
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  while (i < common && a[i] == b[i]) ++i;

  std::size_t j = i;
  for (;;) {
    while (i < a.size() && asciiRank_[static_cast<unsigned char>(a[i])] == 0) ++i;
    while (j < b.size() && asciiRank_[static_cast<unsigned char>(b[j])] == 0) ++j;
    if (i == a.size() || j == b.size()) return (j < b.size()) ? -1 : (i < a.size() ? 1 : 0);
    const int ra = asciiRank_[static_cast<unsigned char>(a[i])];
    const int rb = asciiRank_[static_cast<unsigned char>(b[j])];
    if (ra != rb) return ra < rb ? -1 : 1;
    ++i;
    ++j;
  }
}

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The text with letter case folded: Unicode case folding for UTF-8, and for bytes that are no
// UTF-8 only the letters A to Z, the rest kept as they are.
std::string CaseFolded(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    std::u16string utf16(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(utf16.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()),
                  &status);
    std::u16string folded(utf16.size() * 3 + 1, u'\0');
    const int32_t foldedLength =
        U_SUCCESS(status) ? u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()),
                                          utf16.data(), length, U_FOLD_CASE_DEFAULT, &status)
                          : 0;
    std::string result(static_cast<std::size_t>(foldedLength) * 3, '\0');
    int32_t resultLength = 0;
    if (U_SUCCESS(status)) {
      u_strToUTF8(result.data(), static_cast<int32_t>(result.size()), &resultLength, folded.data(),
                  foldedLength, &status);
    }
    if (U_SUCCESS(status)) {
      result.resize(static_cast<std::size_t>(resultLength));
      return result;
    }
  }
  std::string result(text);
  for (char& c : result) c = LowerAscii(c);
  return result;
}

// Orders texts that the collator finds equal: only texts that differ at most in letter case
// stay equal. Without it, texts that differ in characters the collation ignores (controls) or
// cannot read (bytes that are no UTF-8, all read as U+FFFD) would count as duplicates.
int CompareCaseFolded(std::string_view a, std::string_view b, bool bothAscii) {
  if (bothAscii) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
      const char x = LowerAscii(a[i]);
      const char y = LowerAscii(b[i]);
      if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return Sign(static_cast<int>(a.size() > b.size()) - static_cast<int>(a.size() < b.size()));
  }
  return Sign(CaseFolded(a).compare(CaseFolded(b)));
}

}  // namespace

CollationKey Collator::KeyOf(std::string text) const {
  CollationKey key;
  key.ascii_ = IsAscii(text);
  if (asciiTableUsable_ && key.ascii_) {
    key.prefix_ = PrefixOf(text);
    key.prefixKnown_ = true;
  }
  key.text_ = std::move(text);
  return key;
}

std::uint64_t Collator::PrefixOf(std::string_view text) const {
  std::uint64_t value = 0;
  int ranks = 0;
  for (std::size_t i = 0; i < text.size() && ranks < 8; ++i) {
    const std::uint8_t rank = asciiRank_[static_cast<unsigned char>(text[i])];
    if (rank == 0) continue;  // ignored by the collation
    value = value << 8 | rank;
    ++ranks;
  }
  // A shorter text fills up with rank 0, below every character, as a prefix sorts first.
  if (ranks > 0 && ranks < 8) value <<= 8 * (8 - ranks);
  return value;
}

int Collator::Compare(std::string_view a, std::string_view b) const {
  return CompareTexts(a, IsAscii(a), b, IsAscii(b));
}

int Collator::CompareTexts(std::string_view a, bool aAscii, std::string_view b, bool bAscii) const {
  int order = 0;
  if (asciiTableUsable_ && aAscii && bAscii) {
    order = CompareAscii(a, b);
  } else {
    UErrorCode status = U_ZERO_ERROR;
    order =
        Sign(static_cast<int>(ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(a.size()),
                                               b.data(), static_cast<int32_t>(b.size()), &status)));
  }
  return order != 0 ? order : CompareCaseFolded(a, b, aAscii && bAscii);
}

}  // namespace corvane::platform

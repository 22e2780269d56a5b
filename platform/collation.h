#pragma once

// The order of the country list: the user's locale collation with letter case ignored.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct UCollator;

namespace corvane::platform {

class Collator;

// A text together with what its collator works out once for comparing it many times. Only the
// collator that made it may compare it.
class CollationKey {
 public:
  const std::string& Text() const { return text_; }

 private:
  friend class Collator;
  std::string text_;
  // The first eight collation ranks packed into one number, so that two texts whose prefixes
  // differ are ordered by comparing the numbers; known only for texts of the ASCII table.
  std::uint64_t prefix_ = 0;
  bool prefixKnown_ = false;
  bool ascii_ = false;  // every byte below 0x80
};

// The locale's collation with letter case ignored, on the engine's bytes
// (platform/text_encoding.h). What the rest may rely on, on every system: punctuation (";", "/")
// sorts before digits, digits before letters, letters in the alphabet's order with case
// ignored; texts that the collation finds equal are then ordered by their case-folded texts, so
// that only texts that differ at most in letter case compare equal.
// Linux: ICU at secondary strength with punctuation not ignored, texts read as UTF-8.
// Windows: CompareStringEx with NORM_IGNORECASE, texts read in the ANSI code page; its order
// among punctuation characters is the system's own and differs from ICU's.
class Collator {
 public:
  // The collator of the user's locale. Linux: LC_ALL, LC_COLLATE, LANG; the C and POSIX locales
  // get ICU's root collation, since ICU's own POSIX tailoring sorts by code and would separate
  // cases. Windows: the user's default locale (LOCALE_NAME_USER_DEFAULT).
  static const Collator& UserDefault();

  // A collator for an ICU or POSIX locale name ("de_DE.UTF-8"); "", "C" and "POSIX" give root
  // (on Windows the invariant locale). Throws Error when the system has no collation at all.
  explicit Collator(const std::string& localeName);
  ~Collator();
  Collator(const Collator&) = delete;
  Collator& operator=(const Collator&) = delete;

  // Negative, zero or positive as a sorts before, equal to or after b: zero exactly when the
  // texts differ at most in letter case.
  int Compare(std::string_view a, std::string_view b) const;
  int Compare(const CollationKey& a, const CollationKey& b) const {
    // Most texts already differ in their first eight characters: decided here, without a call.
    if (a.prefixKnown_ && b.prefixKnown_ && a.prefix_ != b.prefix_) {
      return a.prefix_ < b.prefix_ ? -1 : 1;
    }
    return CompareTexts(a.text_, a.ascii_, b.text_, b.ascii_);
  }

  // The key of a text, for comparing it many times.
  CollationKey KeyOf(std::string text) const;

  // True when pure ASCII texts are compared through the rank table rather than by ICU.
  bool ComparesAsciiByTable() const { return asciiTableUsable_; }

 private:
#ifdef _WIN32
  // The locale for CompareStringEx: the user's default, or a name ("" is the invariant one).
  bool userDefault_ = false;
  std::wstring localeName_;
#endif
  int CompareTexts(std::string_view a, bool aAscii, std::string_view b, bool bAscii) const;
  int CompareAscii(std::string_view a, std::string_view b) const;
  std::uint64_t PrefixOf(std::string_view asciiText) const;
  void BuildAsciiTable();

  UCollator* collator_ = nullptr;
  // Where the locale's collation of pure ASCII texts is a plain per-character order (no
  // contractions or expansions among ASCII characters, no secondary differences), texts of that
  // kind are compared through this table of ranks: the same order as ICU's, many times faster.
  // Rank 0 marks a character that collation ignores.
  bool asciiTableUsable_ = false;
  std::array<std::uint8_t, 128> asciiRank_{};
};

}  // namespace corvane::platform

#pragma once

// The order of the country list: the user's locale collation with letter case ignored.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct UCollator;

namespace corvane::platform {

// The first eight collation ranks of a text packed into one number, so that two texts whose
// prefixes differ are ordered by comparing the numbers. Known only for texts that the
// collator's ASCII table compares.
struct SortPrefix {
  std::uint64_t value = 0;
  bool known = false;
};

// A text with what is worked out once for repeated comparison: whether all its bytes are below
// 0x80, and its sort prefix.
struct CollationText {
  std::string_view text;
  bool ascii;
  SortPrefix prefix = {};
};

bool IsAscii(std::string_view text);

// ICU's collator for a locale at secondary strength (letter case ignored) with punctuation not
// ignored: ";" and "/" sort before digits, digits before letters. Texts are UTF-8. Texts that
// the collation finds equal are then ordered by their case-folded bytes, so that only texts
// that differ at most in letter case compare equal.
class Collator {
 public:
  // The collator of the user's locale (LC_ALL, LC_COLLATE, LANG). The C and POSIX locales get
  // ICU's root collation, since ICU's own POSIX tailoring sorts by code and would separate cases.
  static const Collator& UserDefault();

  // A collator for an ICU or POSIX locale name ("de_DE.UTF-8"); "", "C" and "POSIX" give root.
  explicit Collator(const std::string& localeName);
  ~Collator();
  Collator(const Collator&) = delete;
  Collator& operator=(const Collator&) = delete;

  // Negative, zero or positive as a sorts before, equal to or after b: zero exactly when the
  // texts differ at most in letter case.
  int Compare(CollationText a, CollationText b) const;
  int Compare(std::string_view a, std::string_view b) const {
    return Compare(Prepare(a), Prepare(b));
  }

  // The text prepared for repeated comparison.
  CollationText Prepare(std::string_view text) const;
  SortPrefix PrefixOf(std::string_view text, bool ascii) const;

 private:
  int CompareAscii(std::string_view a, std::string_view b) const;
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

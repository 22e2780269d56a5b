#pragma once

// The index behind the resolvers' look-ups of whole calls and prefixes: from short texts (keys)
// to values. The keys' hashes sit in one array of small slots (a hash and the key's number)
// with open addressing and linear probing, kept at most half full; the keys and values in a
// second array, in the order they were added. A text the index lacks (most look-ups of a
// longest-prefix search) is told apart by the first empty slot, mostly in the same cache line of
// an array small enough to stay in the processor's caches; the key's own text and its value are
// read only for a likely match. LongestPrefix hashes the prefixes of a text in one pass
// (FNV-1a goes byte by byte) instead of once per length.
// The plain forms, a std::unordered_map and a loop over lengths, are what the tests compare it
// with (tests/key_index_test.cpp).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

template <typename Value>
class KeyIndex {
 public:
  // Room for `count` keys before the slots grow.
  void Reserve(std::size_t count) {
    if (count * 2 > slots_.size()) Rehash(count * 2);
    entries_.reserve(count);
  }

  // The value of `key`, and whether it was added now with `value`; the index keeps the first
  // value of a key. The key's text must outlive the index; the pointer stays valid until the
  // next key is added.
  std::pair<Value*, bool> TryEmplace(std::string_view key, const Value& value) {
    if ((entries_.size() + 1) * 2 > slots_.size()) Rehash((entries_.size() + 1) * 2);
    const std::uint32_t hash = HashOf(key);
    Slot* slot = &slots_[Start(hash)];
    for (;;) {
      if (slot->entry == 0) break;
      if (Holds(*slot, key, hash)) return {&entries_[slot->entry - 1].value, false};
      slot = Next(slot);
    }
    // A view of nothing may have no data.
    entries_.push_back(
        Entry{key.empty() ? kEmptyKey : key.data(), static_cast<std::uint32_t>(key.size()), value});
    slot->hash = hash;
    slot->entry = static_cast<std::uint32_t>(entries_.size());
    longestKey_ = std::max(longestKey_, key.size());
    return {&entries_.back().value, true};
  }

  // The value of `key`, or null.
  const Value* Find(std::string_view key) const { return FindHashed(key, HashOf(key)); }

  // Calls `take` with the value of each key that `text` begins with, the longest first, until
  // `take` returns true; returns whether it did.
  template <typename Take>
  bool LongestPrefix(std::string_view text, Take&& take) const {
    const std::size_t longest = std::min(text.size(), longestKey_);
    if (longest == 0) return false;
    std::array<std::uint64_t, kHashedLengths> hashes{};
    std::uint64_t hash = kBasis;
    for (std::size_t n = 0; n < std::min(longest, kHashedLengths); ++n) {
      hash = Step(hash, text[n]);
      hashes[n] = hash;
    }
    for (std::size_t n = longest; n > 0; --n) {
      const std::string_view prefix = text.substr(0, n);
      const std::uint32_t folded =
          n <= kHashedLengths ? Fold(hashes[n - 1]) : HashOf(prefix);  // keys longer are rare
      if (const Value* value = FindHashed(prefix, folded); value != nullptr && take(*value)) {
        return true;
      }
    }
    return false;
  }

  // Calls `change` with each value, in no particular order.
  template <typename Change>
  void ForEachValue(Change&& change) {
    for (Entry& entry : entries_) change(entry.value);
  }

  std::size_t Size() const { return entries_.size(); }
  std::size_t LongestKey() const { return longestKey_; }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t entry = 0;  // the entry's number + 1; 0 for an empty slot
  };
  struct Entry {
    const char* key = nullptr;
    std::uint32_t size = 0;
    Value value{};
  };

  static constexpr std::uint64_t kBasis = 14695981039346656037ULL;  // FNV-1a, 64 bits
  static constexpr std::uint64_t kPrime = 1099511628211ULL;
  static constexpr std::size_t kHashedLengths = 32;
  static constexpr const char* kEmptyKey = "";

  static std::uint64_t Step(std::uint64_t hash, char c) {
    return (hash ^ static_cast<unsigned char>(c)) * kPrime;
  }
  static std::uint32_t Fold(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
  }
  static std::uint32_t HashOf(std::string_view key) {
    std::uint64_t hash = kBasis;
    for (const char c : key) hash = Step(hash, c);
    return Fold(hash);
  }
  bool Holds(const Slot& slot, std::string_view key, std::uint32_t hash) const {
    if (slot.hash != hash) return false;
    const Entry& entry = entries_[slot.entry - 1];
    return entry.size == key.size() &&
           (key.empty() || std::memcmp(entry.key, key.data(), key.size()) == 0);
  }
  // The slot a hash starts at: its top bits after a multiplication by 2^32 / golden ratio,
  // which mixes the low bits of FNV-1a's product into them.
  std::size_t Start(std::uint32_t hash) const {
    return static_cast<std::size_t>((hash * 2654435769U) >> shift_);
  }
  Slot* Next(Slot* slot) {
    return slot + 1 == slots_.data() + slots_.size() ? slots_.data() : slot + 1;
  }
  const Slot* Next(const Slot* slot) const {
    return slot + 1 == slots_.data() + slots_.size() ? slots_.data() : slot + 1;
  }

  const Value* FindHashed(std::string_view key, std::uint32_t hash) const {
    if (slots_.empty()) return nullptr;
    const Slot* slot = &slots_[Start(hash)];
    for (;;) {
      if (slot->entry == 0) return nullptr;
      if (Holds(*slot, key, hash)) return &entries_[slot->entry - 1].value;
      slot = Next(slot);
    }
  }

  // At least `wanted` slots, a power of two, every key in place again.
  void Rehash(std::size_t wanted) {
    std::size_t size = 16;
    unsigned bits = 4;
    while (size < wanted) {
      size *= 2;
      ++bits;
    }
    std::vector<Slot> old(size);
    old.swap(slots_);
    shift_ = 32 - bits;
    for (const Slot& slot : old) {
      if (slot.entry == 0) continue;
      Slot* to = &slots_[Start(slot.hash)];
      while (to->entry != 0) to = Next(to);
      *to = slot;
    }
  }

  std::vector<Slot> slots_;
  std::vector<Entry> entries_;  // in the order they were added
  unsigned shift_ = 28;
  std::size_t longestKey_ = 0;
};

}  // namespace corvane

// The resolvers' index of calls and prefixes against its plain form: a std::unordered_map, and
// a longest-prefix search that looks up every length from the longest down.

#include "lookup/key_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvane {
namespace {

// Keys of calls and prefixes: short ones that are prefixes of each other, one of no characters,
// long ones past the lengths hashed in one pass, and many random ones, so that the slots grow
// several times and probes run past taken slots.
std::vector<std::string> SampleKeys() {
  std::vector<std::string> keys = {"K",
                                   "K1",
                                   "K1A",
                                   "KG4",
                                   "KH6",
                                   "VK9",
                                   "VK9X",
                                   "VK9XX",
                                   "VP2V/WE9G",
                                   "",
                                   "3D2/R",
                                   "DL",
                                   "DL1ABC",
                                   "DL1ABC/P",
                                   std::string(40, 'A'),
                                   "K1",
                                   "VK9",
                                   "A",
                                   std::string(33, 'A')};
  std::mt19937 random(7);
  const std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
  for (int i = 0; i < 5000; ++i) {
    std::string key;
    const int size = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < size; ++k) key += letters[random() % letters.size()];
    keys.push_back(key);
  }
  return keys;
}

// The plain form: the first value of each key.
std::unordered_map<std::string, int> PlainIndex(const std::vector<std::string>& keys) {
  std::unordered_map<std::string, int> plain;
  for (std::size_t i = 0; i < keys.size(); ++i) plain.try_emplace(keys[i], static_cast<int>(i));
  return plain;
}

// The longest key that `text` begins with and whose value `take` accepts, by looking up every
// length from the longest down.
template <typename Take>
std::optional<int> PlainLongestPrefix(const std::unordered_map<std::string, int>& plain,
                                      std::string_view text, Take take) {
  for (std::size_t n = text.size(); n > 0; --n) {
    const auto found = plain.find(std::string(text.substr(0, n)));
    if (found != plain.end() && take(found->second)) return found->second;
  }
  return std::nullopt;
}

TEST(KeyIndex, FindsWhatAPlainMapFindsAndKeepsTheFirstValueOfAKey) {
  const std::vector<std::string> keys = SampleKeys();
  const auto plain = PlainIndex(keys);
  KeyIndex<int> index;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto [value, added] = index.TryEmplace(keys[i], static_cast<int>(i));
    EXPECT_EQ(added, plain.at(keys[i]) == static_cast<int>(i)) << keys[i];
    EXPECT_EQ(*value, plain.at(keys[i])) << keys[i];
  }
  EXPECT_EQ(index.Size(), plain.size());
  EXPECT_EQ(index.LongestKey(), 40U);
  for (const std::string& key : keys) {
    const int* value = index.Find(key);
    ASSERT_NE(value, nullptr) << key;
    EXPECT_EQ(*value, plain.at(key)) << key;
    // Texts the index lacks, one character longer or shorter.
    for (const std::string& other : {key + "Q", key.substr(0, key.empty() ? 0 : key.size() - 1)}) {
      const auto found = plain.find(other);
      const int* got = index.Find(other);
      EXPECT_EQ(got != nullptr, found != plain.end()) << other;
      if (got != nullptr && found != plain.end()) {
        EXPECT_EQ(*got, found->second) << other;
      }
    }
  }
  EXPECT_EQ(KeyIndex<int>().Find("K"), nullptr);
}

TEST(KeyIndex, TheLongestPrefixIsThePlainSearchsAlsoWhenLongerOnesAreRefused) {
  std::vector<std::string> keys = SampleKeys();
  keys.erase(std::remove(keys.begin(), keys.end(), std::string()), keys.end());
  const auto plain = PlainIndex(keys);
  KeyIndex<int> index;
  for (std::size_t i = 0; i < keys.size(); ++i) index.TryEmplace(keys[i], static_cast<int>(i));

  std::vector<std::string> texts = {"K1ABC",
                                    "KG4AB",
                                    "VK9XXA",
                                    "VK9/W1ABC",
                                    "Q",
                                    "",
                                    "DL1ABC/P/M",
                                    std::string(45, 'A'),
                                    std::string(34, 'A')};
  std::mt19937 random(11);
  for (const std::string& key : keys) {
    if (random() % 4 == 0) texts.push_back(key + "X1Z");
  }
  // Take every value; then refuse odd ones, which sends the search on to shorter keys.
  auto any = [](int) { return true; };
  auto even = [](int value) { return value % 2 == 0; };
  for (const std::string& text : texts) {
    std::optional<int> got;
    index.LongestPrefix(text, [&](int value) {
      got = value;
      return any(value);
    });
    EXPECT_EQ(got, PlainLongestPrefix(plain, text, any)) << text;
    got.reset();
    const bool taken = index.LongestPrefix(text, [&](int value) {
      if (!even(value)) return false;
      got = value;
      return true;
    });
    EXPECT_EQ(got, PlainLongestPrefix(plain, text, even)) << text;
    EXPECT_EQ(taken, got.has_value()) << text;
  }
}

}  // namespace
}  // namespace corvane

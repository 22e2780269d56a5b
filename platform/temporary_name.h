#pragma once

// The names of the temporary files that ReplaceFileContent writes beside the file it replaces;
// shared by the Linux and the Windows files.

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace corvane::platform {

// What follows the replaced file's name in the name of its temporary file.
inline constexpr std::string_view kTemporaryMark = ".tmp-";

// The length of the random part, of 0-9 and a-z.
inline constexpr std::size_t kTemporaryRandomLength = 10;

// A name for a new temporary file beside `path`, with a random part.
inline std::string TemporaryName(const std::string& path) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::string name = path + std::string(kTemporaryMark);
  for (std::size_t i = 0; i < kTemporaryRandomLength; ++i) name += kDigits[random() % 36];
  return name;
}

// Whether `entry`, a name in a folder, is one TemporaryName gives for a file named `name`.
inline bool IsTemporaryNameOf(std::string_view entry, std::string_view name) {
  if (entry.size() != name.size() + kTemporaryMark.size() + kTemporaryRandomLength ||
      !entry.starts_with(name) ||
      entry.substr(name.size()).substr(0, kTemporaryMark.size()) != kTemporaryMark) {
    return false;
  }
  return std::ranges::all_of(entry.substr(name.size() + kTemporaryMark.size()), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
  });
}

}  // namespace corvane::platform

#pragma once

// The names of the temporary files that ReplaceFileContent writes beside the file it replaces;
// shared by the Linux and the Windows files.

#include <random>
#include <string>
#include <string_view>

namespace corvane::platform {

// What follows the replaced file's name in the name of its temporary file.
inline constexpr std::string_view kTemporaryMark = ".tmp-";

// A name for a new temporary file beside `path`, with a random part.
inline std::string TemporaryName(const std::string& path) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::string name = path + std::string(kTemporaryMark);
  for (int i = 0; i < 10; ++i) name += kDigits[random() % 36];
  return name;
}

}  // namespace corvane::platform

/*
 * Loads a file into one string by appending blocks until a read gives nothing, and compares paths
 * by the file they lead to.
 */
#include "platform/whole_file.h"

#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace corvane::platform {

std::string ReadWholeFile(const std::string& path) {
  InputFile file(path, ReadErrors::ListFile);
  std::string bytes;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // The size only saves reallocations; the loop below decides where the file ends, even if it has
  // changed meanwhile.
  if (!error) bytes.reserve(static_cast<std::size_t>(size));
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  for (;;) {
    const std::size_t had = bytes.size();
    bytes.resize(had + kBlock);
    const std::size_t got = file.Read(bytes.data() + had, kBlock);
    bytes.resize(had + got);
    if (got == 0) return bytes;
  }
}

bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code error;  // a path that names nothing is no file at all
  return std::filesystem::equivalent(a, b, error);
}

}  // namespace corvane::platform

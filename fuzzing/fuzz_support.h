#pragma once

// What the fuzz targets share: a working folder of their own, the files written into it, a
// fixed collation, and a check that ends the run as a crash.

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "countrydata/country_data.h"
#include "platform/collation.h"

namespace corvane::fuzz {

// The root collation, so that a run does not depend on the user's locale.
inline const platform::Collator& Collation() {
  static const platform::Collator collator("");
  return collator;
}

// A folder for this process under TMPDIR, removed when the process ends normally. Ends with "/"
// like the working folder of the tool.
inline const std::string& WorkFolder() {
  struct Folder {
    Folder() {
      const char* base = std::getenv("TMPDIR");
      path = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/corvane-fuzz-XXXXXX";
      if (::mkdtemp(path.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
      }
      path += '/';
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::string path;
  };
  static const Folder folder;
  return folder.path;
}

// Writes the bytes as the named file of the work folder and gives its path.
inline std::string WriteFile(const char* name, std::string_view bytes) {
  const std::string path = WorkFolder() + name;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::perror(path.c_str());
    std::abort();
  }
  return path;
}

// Removes the named file of the work folder, if it is there.
inline void RemoveFile(const char* name) { std::filesystem::remove(WorkFolder() + name); }

// A property that must hold; a violation is reported and ends the run as a crash.
inline void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "Check failed: %s\n", what);
    std::abort();
  }
}

// The lines of a text cut at LF, as they are given to CountryList::Add.
inline std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Every entry sorts strictly before the next one: the list is in order and free of duplicates.
inline void CheckOrdered(const CountryList& list) {
  for (int i = 1; i < list.Count(); ++i) {
    Check(Collation().Compare(list.Get(i - 1), list.Get(i)) < 0,
          "the list is in order and free of duplicates");
  }
}

}  // namespace corvane::fuzz

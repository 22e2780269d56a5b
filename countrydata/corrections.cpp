// The operator's corrections: "pfx-includes.txt" adds record lines and "pfx-excludes.txt"
// deletes entries. Lines are used exactly as read, nothing trimmed.

#include <algorithm>
#include <string>

#include "countrydata/country_data.h"
#include "countrydata/extract_field.h"
#include "countrydata/text.h"
#include "countrydata/text_file.h"
#include "platform/files.h"

namespace corvane {

namespace {

std::string WithoutStars(std::string_view line) {
  std::string text(line);
  text.erase(std::remove(text.begin(), text.end(), '*'), text.end());
  return text;
}

}  // namespace

void CountryData::ApplyIncludeFile() {
  const std::string path = PathOf(kIncludeFileName);
  if (!platform::FileExists(path)) return;
  TextFileReader file(path);
  std::string_view line;
  int lineNumber = 0;
  while (file.Next(line)) {
    ++lineNumber;
    // Only a line that begins with "*" and holds no "#" is an include line.
    if (line.empty() || line.front() != '*' || Contains(line, "#") || list_.Count() == 0) {
      continue;
    }
    std::string text = WithoutStars(line);
    if (Trim(ExtractField(text, ';', 1)).empty()) {
      host_->Warn(path, lineNumber,
                  "the line adds a record with an empty key, which ends every lookup with no "
                  "result");
    }
    if (list_.IndexOf(text) == -1) list_.Add(std::move(text));
  }
}

void CountryData::ApplyExcludeFile() {
  const std::string path = PathOf(kExcludeFileName);
  if (!platform::FileExists(path)) return;
  TextFileReader file(path);
  std::string_view line;
  while (file.Next(line)) {
    if (!Contains(line, "*") || list_.Count() == 0) continue;
    const std::string start = WithoutStars(line);
    if (start.empty()) continue;
    for (int i = 0; i < list_.Count(); ++i) {
      if (list_.Get(i).starts_with(start)) {
        list_.Delete(i);
        break;
      }
    }
  }
}

}  // namespace corvane

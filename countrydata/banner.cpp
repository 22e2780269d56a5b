#include "countrydata/banner.h"

#include "base/error.h"
#include "countrydata/text.h"
#include "countrydata/text_file.h"
#include "platform/files.h"

namespace corvane {

namespace {

constexpr std::string_view kBannerMark = "The Contest Country Files";

// Up to `count` characters from the 1-based position `from`; empty past the end.
std::string_view Copy(std::string_view text, std::size_t from, std::size_t count) {
  if (from < 1 || from > text.size()) return {};
  return text.substr(from - 1, count);
}

}  // namespace

std::optional<std::string> DataBanner(std::string_view firstLine) {
  if (!Contains(firstLine, kBannerMark)) return std::nullopt;
  // The data text stands after the mark at the line's start, whatever the mark's position.
  const std::string_view s = Trim(Copy(firstLine, 27, 50));
  const std::string_view version = Trim(Copy(s, 1, 5));
  const std::size_t on = s.find("on ");
  const std::size_t p = on == std::string_view::npos ? 0 : on + 1;
  const std::string_view date = Trim(Copy(s, p + 3, 50));
  std::string banner = "Pfx Data: ";
  banner.append(version).append(" @ ").append(date);
  return banner;
}

std::optional<std::string> ReadDataBanner(const std::string& appDir) {
  const std::string path = appDir + kBannerFileName;
  if (!platform::FileExists(path)) return std::nullopt;
  try {
    TextFileReader reader(path);
    std::string_view line;
    if (!reader.Next(line)) return std::nullopt;
    return DataBanner(line);
  } catch (const Error&) {
    return std::nullopt;  // the banner is only shown; an unreadable file leaves it unset
  }
}

}  // namespace corvane

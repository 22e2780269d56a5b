#pragma once

// The data banner: which release of the country data the banner file "copyright.txt" names.

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

inline constexpr const char* kBannerFileName = "copyright.txt";

// The data banner "Pfx Data: <version> @ <date>" from the first line of the banner file, or
// nothing when the line does not name The Contest Country Files.
std::optional<std::string> DataBanner(std::string_view firstLine);

// The data banner from "copyright.txt" in the folder; nothing when the file is missing, cannot
// be read, or names no data.
std::optional<std::string> ReadDataBanner(const std::string& appDir);

}  // namespace corvane

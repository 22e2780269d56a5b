#pragma once

// Texts the window composes at start-up and for its error reports, as plain functions.

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The build settings: the owner named in the title, and the host of the country-file
// provider's web site.
std::string_view OwnerName();
std::string_view ProviderHost();

// "Amateur Radio Corvane V2  © <owner>  V<version>".
std::string WindowTitle(std::string_view version);

// The provider's search page, put on the clipboard by the web link.
std::string WebLinkUrl();
// The web link's caption: the provider's site address and " weblink".
std::string WebLinkCaption();

// The data banner "Pfx Data: <version> @ <date>" from the first line of the banner file, or
// nothing when the line does not name The Contest Country Files.
std::optional<std::string> DataBanner(std::string_view firstLine);

// The data banner from "copyright.txt" in the folder; nothing when the file is missing, cannot
// be read, or names no data.
std::optional<std::string> ReadDataBanner(const std::string& appDir);

// An error's text as the operator is shown it: a full stop is added when the last character's
// code is above that of the full stop.
std::string ErrorText(std::string_view message);

}  // namespace corvane

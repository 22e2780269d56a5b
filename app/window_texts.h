#pragma once

// Texts the window composes at start-up and for its error reports, as plain functions.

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

// An error's text as the operator is shown it: a full stop is added when the last character's
// code is above that of the full stop.
std::string ErrorText(std::string_view message);

// The guide's file is in neither folder (each given with its separator at the end).
std::string GuideMissingText(std::string_view fileName, std::string_view workingFolder,
                             std::string_view installedFolder);
// The guide at `path` exists, but nothing opens it.
std::string GuideNotOpenedText(std::string_view path);

}  // namespace corvane

/*
 * Builds the window's title, link and error texts from two build-time macros and the caller's
 * values, keeping no state between calls.
 */
#include "app/window_texts.h"

#include "platform/text_encoding.h"

namespace corvane {

namespace {

constexpr std::string_view kDesignCaption = "Amateur Radio Corvane V2  ";

}  // namespace

std::string_view OwnerName() { return CORVANE_OWNER; }
std::string_view ProviderHost() { return CORVANE_PROVIDER_HOST; }

std::string WindowTitle(std::string_view version) {
  std::string title(kDesignCaption);
  title.append(platform::kCopyrightSign)
      .append(" ")
      .append(OwnerName())
      .append("  V")
      .append(version);
  return title;
}

std::string WebLinkUrl() {
  return "https://" + std::string(ProviderHost()) + "/?s=cty-35&submit=Search";
}

std::string WebLinkCaption() { return "https://" + std::string(ProviderHost()) + " weblink"; }

std::string ErrorText(std::string_view message) {
  std::string text(message);
  // The full stop has code 46, so a text ending in a letter or digit gains one, while one ending
  // in ".", "!" or ")" stays as it is; "?" is 63 and becomes "?.". The cast makes bytes above 127,
  // as in UTF-8 letters, count as high codes where char is signed. Testing for empty first keeps
  // back() valid.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::string GuideMissingText(std::string_view fileName, std::string_view workingFolder,
                             std::string_view installedFolder) {
  return "Cannot open the guide: \"" + std::string(fileName) + "\" is neither in \"" +
         std::string(workingFolder) + "\" nor in \"" + std::string(installedFolder) + "\".";
}

std::string GuideNotOpenedText(std::string_view path) {
  return "Cannot open the guide \"" + std::string(path) +
         "\": no program to open PDF files was found.";
}

}  // namespace corvane

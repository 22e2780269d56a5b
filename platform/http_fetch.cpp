#include "platform/http_fetch.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/ascii.h"
#include "base/error.h"
#include "platform/files.h"
#include "platform/http_fetch_web.h"

namespace corvane::platform {

namespace {

// The path a file:// address or a plain path names.
std::string PathOfAddress(std::string_view url) {
  constexpr std::string_view kFileScheme = "file://";
  if (!StartsWithIgnoringCase(url, kFileScheme)) return std::string(url);
  std::string_view path = url.substr(kFileScheme.size());
  if (StartsWithIgnoringCase(path, "localhost/")) path.remove_prefix(9);
#ifdef _WIN32
  // file:///C:/folder/file names C:/folder/file.
  if (path.size() >= 3 && path[0] == '/' && path[2] == ':') path.remove_prefix(1);
#endif
  return std::string(path);
}

FetchResult ReadFromFile(const FetchRequest& request, const FetchSink& sink) {
  const std::string path = PathOfAddress(request.Url);
  auto failed = [&](const std::string& reason) {
    return Error(HideSecret("Cannot read " + path + ": " + reason, request.Secret));
  };
  // Optional, so that the file can be opened inside the try and still be read after it.
  std::optional<InputFile> file;
  try {
    file.emplace(path, ReadErrors::Reason);
  } catch (const Error& error) {
    throw failed(error.what());
  }
  std::array<char, 65536> buffer{};
  std::uint64_t total = 0;
  for (;;) {
    std::size_t got = 0;
    try {
      got = file->Read(buffer.data(), buffer.size());
    } catch (const Error& error) {
      throw failed(error.what());
    }
    if (got == 0) break;
    total += got;
    // Tested before the sink is called, so the sink gets at most MaxBytes. That call stands
    // outside the try: its exceptions pass on unchanged.
    if (total > request.MaxBytes) {
      throw failed("it is larger than " + std::to_string(request.MaxBytes) + " bytes");
    }
    sink(std::string_view(buffer.data(), got));
  }
  return {};
}

}  // namespace

std::string HideSecret(std::string text, std::string_view secret) {
  if (secret.empty()) return text;
  // The search goes on after the three stars just put in; a secret of "*" would otherwise be found
  // in its own replacement without end.
  for (std::size_t at = text.find(secret); at != std::string::npos;
       at = text.find(secret, at + 3)) {
    text.replace(at, secret.size(), "***");
  }
  return text;
}

bool IsWebAddress(std::string_view url) {
  return StartsWithIgnoringCase(url, "http://") || StartsWithIgnoringCase(url, "https://");
}

std::string DownloadFailure(const FetchRequest& request, const std::string& reason) {
  return HideSecret("Cannot download " + request.Url + ": " + reason, request.Secret);
}

// Rounds up to whole seconds: 1500 ms gives 2499 / 1000 = 2. The result is at least 1, as libcurl
// takes 0 for no limit.
long StallSeconds(const FetchRequest& request) {
  return std::max(1L, static_cast<long>((request.StallTimeout.count() + 999) / 1000));
}

std::string StallReason(const FetchRequest& request, const std::string& reason) {
  const long seconds = StallSeconds(request);
  return "no data for " + std::to_string(seconds) + (seconds == 1 ? " second (" : " seconds (") +
         reason + ")";
}

std::string TooLargeReason(const FetchRequest& request) {
  return "the file is larger than " + std::to_string(request.MaxBytes) + " bytes";
}

std::string StatusText(long status, std::string_view statusLine) {
  std::string text = "HTTP " + std::to_string(status);
  // "HTTP/1.1 404 Not Found": the words after the code.
  const std::size_t code = statusLine.find(' ');
  // A line without words after the code leaves the bare number: HTTP/2 has none, so "HTTP/2 404"
  // becomes "HTTP 404".
  if (code == std::string_view::npos) return text;
  const std::size_t words = statusLine.find(' ', code + 1);
  if (words == std::string_view::npos) return text;
  const std::string_view reason = Trim(statusLine.substr(words + 1));
  if (!reason.empty()) text.append(" ").append(reason);
  return text;
}

FetchResult Fetch(const FetchRequest& request, const FetchSink& sink,
                  const FetchProgress& progress) {
  if (IsWebAddress(request.Url)) return FetchWeb(request, sink, progress);
  return ReadFromFile(request, sink);
}

}  // namespace corvane::platform

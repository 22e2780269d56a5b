#pragma once

// The system's part of Fetch: the web addresses (http:// and https://). One file for each
// system implements it (http_fetch_curl.cpp, http_fetch_winhttp.cpp).

#include "platform/http_fetch.h"

namespace corvane::platform {

FetchResult FetchWeb(const FetchRequest& request, const FetchSink& sink,
                     const FetchProgress& progress);

// "Cannot download <address>: <reason>", with the secret hidden.
std::string DownloadFailure(const FetchRequest& request, const std::string& reason);

// The stall timeout in whole seconds, rounded up and at least 1.
long StallSeconds(const FetchRequest& request);
// "no data for N seconds (<reason>)", N the stall timeout's seconds: a transfer that received
// nothing for that long.
std::string StallReason(const FetchRequest& request, const std::string& reason);
// "the file is larger than N bytes", N being MaxBytes.
std::string TooLargeReason(const FetchRequest& request);

// Where libcurl is loaded from on the systems that download through it, when the first download
// starts.
inline constexpr const char* kLibcurlName = "libcurl.so.4";
// Loads libcurl's functions from the shared library `name` as the first download does; throws
// Error with the reason, and what to install, when it cannot be loaded or lacks one of them.
void CheckLibcurl(const std::string& name);

// The status line's words after the code ("Not Found"), or the code alone.
std::string StatusText(long status, std::string_view statusLine);

}  // namespace corvane::platform

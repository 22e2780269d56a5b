#pragma once

// Fetching a file from a web address (Linux: libcurl; Windows: WinHTTP), or reading it from a
// file:// address or a plain path, with the conditions that let a server answer "not modified".
// Proxies come from where the system keeps them: libcurl reads http_proxy, https_proxy and
// no_proxy from the environment; WinHTTP takes the system's proxy settings.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace corvane::platform {

struct FetchRequest {
  // http://, https://, file:// or a plain path.
  std::string Url;
  // The validators of the copy at hand, sent as If-None-Match and If-Modified-Since; empty
  // ones are not sent.
  std::string ETag;
  std::string LastModified;
  // The longest wait for a connection, and for the next byte once connected.
  std::chrono::milliseconds ConnectTimeout{30000};
  std::chrono::milliseconds StallTimeout{60000};
  // The most bytes the body may have; more end the transfer as an error.
  std::uint64_t MaxBytes = std::uint64_t{64} << 20U;
  // How many redirects are followed.
  int MaxRedirects = 5;
  // A text never to be shown (an API key in the address): replaced by "***" in every message.
  std::string Secret;
};

struct FetchResult {
  // False when the server said that the copy at hand is current (304); no body came then.
  bool Modified = true;
  // The validators of the body received, to send with the next request; empty when none came.
  std::string ETag;
  std::string LastModified;
  // The body's media type as the server named it, without parameters ("text/html"); empty for
  // a file.
  std::string ContentType;
};

// Receives the body in pieces, in order.
using FetchSink = std::function<void(std::string_view bytes)>;
// Told as the body comes: the bytes received so far and the whole size (0 when unknown).
using FetchProgress = std::function<void(std::uint64_t received, std::uint64_t total)>;

// Fetches `request.Url`, passing the body to `sink`. Throws Error "Cannot download <address>:
// <reason>" for anything that keeps the whole body from arriving: a host that is not found, a
// refused connection, a TLS failure, a timeout, a status other than 2xx or 304 ("HTTP 404 Not
// Found"), a cut connection, a body over MaxBytes, too many redirects; "Cannot read <path>:
// <reason>" for a file. The secret is hidden in every message. An exception from the sink or
// the progress ends the transfer and passes on.
FetchResult Fetch(const FetchRequest& request, const FetchSink& sink,
                  const FetchProgress& progress = {});

// `text` with every occurrence of `secret` replaced by "***" (an empty secret changes nothing).
std::string HideSecret(std::string text, std::string_view secret);

// True for the addresses that Fetch asks a web server for (http:// and https://, any case).
bool IsWebAddress(std::string_view url);

}  // namespace corvane::platform

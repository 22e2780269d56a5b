// Fetch's web addresses through WinHTTP, with the proxy of the system's settings.

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <string>

#include "base/ascii.h"
#include "base/error.h"
#include "platform/http_fetch_web.h"
#include "platform/win32_text.h"

namespace corvane::platform {

namespace {

// Owns one WinHTTP handle and closes it exactly once, which is why it cannot be copied. The handle
// may be null, so FetchWeb tests get() after each open. Its session, connection and request close
// in reverse order of declaration, also when it throws.
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_ != nullptr) WinHttpCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }

 private:
  HINTERNET handle_;
};

// WinHTTP's own text for its error codes, the system's for the others.
std::string ReasonOf(DWORD error) {
  // The texts for WinHTTP's own range of codes lie in winhttp.dll's message table, so that module
  // is passed for them.
  const bool own = error >= WINHTTP_ERROR_BASE && error <= WINHTTP_ERROR_LAST;
  const std::string text = SystemMessage(error, own ? GetModuleHandleW(L"winhttp.dll") : nullptr);
  const std::string code = "WinHTTP error " + std::to_string(error);
  return text.empty() ? code : text + " (" + code + ")";
}

// A header of the response as text; empty when it is missing.
std::string HeaderOf(HINTERNET request, DWORD which) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                      WINHTTP_NO_HEADER_INDEX);
  // The first call is meant to fail, reporting the bytes needed with the terminator; any other
  // error, such as a missing header, ends here. The second call sets size without the terminator:
  // "abc" takes 8 bytes, then 6, so the text shrinks from 4 characters to 3.
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  text.resize(size / sizeof(wchar_t));
  return Narrow(text);
}

// The proxy that the user's Internet settings name, when one is set by hand.
void UseUsersProxy(HINTERNET request) {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return;
  if (config.lpszProxy != nullptr) {
    WINHTTP_PROXY_INFO proxy{};
    proxy.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
    proxy.lpszProxy = config.lpszProxy;
    proxy.lpszProxyBypass = config.lpszProxyBypass;
    WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &proxy, sizeof proxy);
  }
  // The caller has to free these strings, and only after the option is set, since proxy points at
  // them.
  if (config.lpszAutoConfigUrl != nullptr) GlobalFree(config.lpszAutoConfigUrl);
  if (config.lpszProxy != nullptr) GlobalFree(config.lpszProxy);
  if (config.lpszProxyBypass != nullptr) GlobalFree(config.lpszProxyBypass);
}

}  // namespace

FetchResult FetchWeb(const FetchRequest& request, const FetchSink& sink,
                     const FetchProgress& progress) {
  auto fail = [&](const std::string& reason) { return Error(DownloadFailure(request, reason)); };
  const DWORD stallMs = static_cast<DWORD>(request.StallTimeout.count());
  // Takes the code as an argument, so that GetLastError is read before the calls that build the
  // text can replace it.
  auto failWith = [&](DWORD error) {
    // Wine reports a receive that timed out as the socket's own WSAETIMEDOUT.
    if (error == ERROR_WINHTTP_TIMEOUT || error == WSAETIMEDOUT) {
      return fail(StallReason(request, ReasonOf(error)));
    }
    return fail(ReasonOf(error));
  };

  std::wstring url = Wide(request.Url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 beside a null pointer asks for a pointer into url instead of a copy. So url
  // must outlive parts, and each piece ends by its length, not at a null.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) throw failWith(GetLastError());
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  // The query comes apart from the path: "/a?b=1" arrives as "/a" and "?b=1".
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";

  const InternetHandle session(WinHttpOpen(L"Corvane", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                           WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
  if (session.get() == nullptr) throw failWith(GetLastError());
  const int connectMs = static_cast<int>(request.ConnectTimeout.count());
  // The limits are for resolving, connecting, sending and receiving, in that order. The last one
  // bounds each wait for data, not the whole transfer, so a slow download goes on while bytes
  // arrive.
  WinHttpSetTimeouts(session.get(), connectMs, connectMs, static_cast<int>(stallMs),
                     static_cast<int>(stallMs));
  const InternetHandle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (connection.get() == nullptr) throw failWith(GetLastError());
  const InternetHandle handle(
      WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                         WINHTTP_DEFAULT_ACCEPT_TYPES,
                         parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
  if (handle.get() == nullptr) throw failWith(GetLastError());
  UseUsersProxy(handle.get());
  DWORD redirects = static_cast<DWORD>(request.MaxRedirects);
  WinHttpSetOption(handle.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
                   sizeof redirects);

  std::wstring headers;
  if (!request.ETag.empty()) headers += L"If-None-Match: " + Wide(request.ETag) + L"\r\n";
  if (!request.LastModified.empty()) {
    headers += L"If-Modified-Since: " + Wide(request.LastModified) + L"\r\n";
  }
  // The || stops at the first call that fails, so the last error is that call's. The header length
  // counts characters, not bytes.
  if (!WinHttpSendRequest(handle.get(),
                          headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                          static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
      !WinHttpReceiveResponse(handle.get(), nullptr)) {
    throw failWith(GetLastError());
  }

  // Stays 0 if the query fails, which the range test below turns into an error.
  DWORD status = 0;
  DWORD size = sizeof status;
  WinHttpQueryHeaders(handle.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  // Has to come before the range test, which would throw for it. The sink is not called.
  if (status == 304) {
    FetchResult current;
    current.Modified = false;
    return current;
  }
  if (status < 200 || status >= 300) {
    // StatusText expects a whole status line, so one is built around WinHTTP's bare words, such as
    // "HTTP/1.1 404 Not Found".
    throw fail(StatusText(static_cast<long>(status),
                          "HTTP/1.1 " + std::to_string(status) + " " +
                              HeaderOf(handle.get(), WINHTTP_QUERY_STATUS_TEXT)));
  }
  FetchResult result;
  result.ETag = HeaderOf(handle.get(), WINHTTP_QUERY_ETAG);
  result.LastModified = HeaderOf(handle.get(), WINHTTP_QUERY_LAST_MODIFIED);
  const std::string type = HeaderOf(handle.get(), WINHTTP_QUERY_CONTENT_TYPE);
  result.ContentType = Trim(std::string_view(type).substr(0, type.find(';')));
  const std::string lengthText = HeaderOf(handle.get(), WINHTTP_QUERY_CONTENT_LENGTH);
  std::uint64_t length = 0;  // unknown, also when the header does not read as a number
  std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
  // Refuses an announced size over the limit before the sink gets a byte. An unknown length, 0,
  // passes, so the loop counts as well.
  if (length > request.MaxBytes) {
    throw fail(TooLargeReason(request));
  }

  std::array<char, 65536> buffer{};
  std::uint64_t received = 0;
  for (;;) {
    DWORD got = 0;
    if (!WinHttpReadData(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got)) {
      throw failWith(GetLastError());
    }
    if (got == 0) break;
    received += got;
    // Checked before the sink is called, so it never gets more than MaxBytes, though it may
    // already hold earlier pieces. With a limit of 100000, reads of 65536 and 40000 bytes make
    // 105536: the second throws and the sink keeps 65536.
    if (received > request.MaxBytes) {
      throw fail(TooLargeReason(request));
    }
    // The view is into buffer, which the next read overwrites.
    sink(std::string_view(buffer.data(), got));
    if (progress) progress(received, length);
  }
  if (length > 0 && received < length) {
    throw fail("the connection closed after " + std::to_string(received) + " of " +
               std::to_string(length) + " bytes");
  }
  return result;
}

}  // namespace corvane::platform

// Fetch's web addresses through libcurl.

#include <curl/curl.h>

#include <array>
#include <exception>
#include <mutex>

#include "base/ascii.h"
#include "base/error.h"
#include "platform/http_fetch_web.h"

namespace corvane::platform {

namespace {

// What the callbacks see of one transfer.
struct Transfer {
  const FetchRequest* request = nullptr;
  const FetchSink* sink = nullptr;
  const FetchProgress* progress = nullptr;
  CURL* handle = nullptr;
  std::string statusLine;
  FetchResult result;
  std::uint64_t received = 0;
  bool tooLarge = false;
  std::exception_ptr failure;  // thrown by the sink or the progress
};

long StatusOf(CURL* handle) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

bool IsSuccess(long status) { return status >= 200 && status < 300; }

// Each header line of each response; a status line starts a new response (after a redirect).
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::string_view line = Trim(std::string_view(data, size * count));
  if (line.starts_with("HTTP/")) {
    transfer.statusLine = line;
    transfer.result = {};
    return size * count;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return size * count;
  const std::string_view name = line.substr(0, colon);
  const std::string_view value = Trim(line.substr(colon + 1));
  if (EqualIgnoringCase(name, "ETag")) {
    transfer.result.ETag = value;
  } else if (EqualIgnoringCase(name, "Last-Modified")) {
    transfer.result.LastModified = value;
  } else if (EqualIgnoringCase(name, "Content-Type")) {
    transfer.result.ContentType = Trim(value.substr(0, value.find(';')));
  }
  return size * count;
}

// The body: passed on only from a successful response; an error page is read and dropped.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  transfer.received += bytes;
  if (transfer.received > transfer.request->MaxBytes) {
    transfer.tooLarge = true;
    return 0;  // ends the transfer
  }
  if (!IsSuccess(StatusOf(transfer.handle))) return bytes;
  try {
    (*transfer.sink)(std::string_view(data, bytes));
  } catch (...) {
    transfer.failure = std::current_exception();
    return 0;
  }
  return bytes;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t /*ultotal*/,
               curl_off_t /*ulnow*/) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (!IsSuccess(StatusOf(transfer.handle)) || now == 0) return 0;
  try {
    (*transfer.progress)(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total));
  } catch (...) {
    transfer.failure = std::current_exception();
    return 1;  // ends the transfer
  }
  return 0;
}

struct EasyHandle {
  CURL* handle = curl_easy_init();
  curl_slist* headers = nullptr;
  EasyHandle() = default;
  ~EasyHandle() {
    curl_slist_free_all(headers);
    curl_easy_cleanup(handle);
  }
  EasyHandle(const EasyHandle&) = delete;
  EasyHandle& operator=(const EasyHandle&) = delete;
};

}  // namespace

FetchResult FetchWeb(const FetchRequest& request, const FetchSink& sink,
                     const FetchProgress& progress) {
  static std::once_flag initialized;
  std::call_once(initialized, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  EasyHandle easy;
  if (easy.handle == nullptr) throw Error(DownloadFailure(request, "libcurl cannot start"));
  CURL* handle = easy.handle;
  Transfer transfer;
  transfer.request = &request;
  transfer.sink = &sink;
  transfer.progress = &progress;
  transfer.handle = handle;

  std::array<char, CURL_ERROR_SIZE> errorText{};
  curl_easy_setopt(handle, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText.data());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(request.MaxRedirects));
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, "Corvane");
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(request.ConnectTimeout.count()));
  // A transfer that receives nothing for the stall time ends: under one byte a second for that
  // long, in whole seconds as libcurl counts them.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, StallSeconds(request));
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.MaxBytes));
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  if (progress) {
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  }
  if (!request.ETag.empty()) {
    easy.headers = curl_slist_append(easy.headers, ("If-None-Match: " + request.ETag).c_str());
  }
  if (!request.LastModified.empty()) {
    easy.headers =
        curl_slist_append(easy.headers, ("If-Modified-Since: " + request.LastModified).c_str());
  }
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, easy.headers);

  const CURLcode code = curl_easy_perform(handle);
  if (transfer.failure) std::rethrow_exception(transfer.failure);
  const long status = StatusOf(handle);
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    throw Error(DownloadFailure(request, TooLargeReason(request)));
  }
  if (code != CURLE_OK) {
    std::string reason = errorText[0] != '\0' ? errorText.data() : curl_easy_strerror(code);
    if (code == CURLE_OPERATION_TIMEDOUT && !transfer.statusLine.empty()) {
      reason = StallReason(request, reason);
    }
    throw Error(DownloadFailure(request, reason));
  }
  if (status == 304) {
    FetchResult current;
    current.Modified = false;
    return current;
  }
  if (!IsSuccess(status)) {
    throw Error(DownloadFailure(request, StatusText(status, transfer.statusLine)));
  }
  return transfer.result;
}

}  // namespace corvane::platform

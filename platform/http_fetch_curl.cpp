// Fetch's web addresses through libcurl, which is loaded when the first download starts: the
// other commands, which download nothing, start without it and the many libraries it needs.

#include <curl/curl.h>
#include <dlfcn.h>

#include <array>
#include <exception>
#include <string>
#include <type_traits>

#include "base/ascii.h"
#include "base/error.h"
#include "platform/http_fetch_web.h"

namespace corvane::platform {

namespace {

// The functions of libcurl that downloads call.
struct Curl {
  // decltype takes only the type from curl.h and calls nothing, so the program needs no link to
  // libcurl; LoadCurl fills in the pointers.
  decltype(&curl_global_init) GlobalInit = nullptr;
  decltype(&curl_easy_init) EasyInit = nullptr;
  decltype(&curl_easy_setopt) EasySetopt = nullptr;
  decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
  decltype(&curl_easy_perform) EasyPerform = nullptr;
  decltype(&curl_easy_strerror) EasyStrerror = nullptr;
  decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
  decltype(&curl_slist_append) SlistAppend = nullptr;
  decltype(&curl_slist_free_all) SlistFreeAll = nullptr;
};

constexpr const char* kInstallLibcurl =
    "downloads need libcurl 7.85 or later installed (Debian's package libcurl4)";

// libcurl's functions from the shared library `name`, which stays loaded; throws Error when it
// cannot be loaded or lacks one of them.
Curl LoadCurl(const std::string& name) {
  // RTLD_NOW resolves libcurl's own symbols here, so a library it lacks shows up as a load error
  // and not in the middle of a transfer. RTLD_LOCAL keeps its symbols from serving libraries
  // loaded later.
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    throw Error("libcurl cannot be loaded (" + std::string(reason != nullptr ? reason : name) +
                "); " + kInstallLibcurl);
  }
  Curl curl;
  std::string missing;
  auto find = [&](auto& function, const char* symbol) {
    function =
        reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, symbol));
    // Only the first missing name is kept, for the message; the lookups after it still run.
    if (function == nullptr && missing.empty()) missing = symbol;
  };
  find(curl.GlobalInit, "curl_global_init");
  find(curl.EasyInit, "curl_easy_init");
  find(curl.EasySetopt, "curl_easy_setopt");
  find(curl.EasyGetinfo, "curl_easy_getinfo");
  find(curl.EasyPerform, "curl_easy_perform");
  find(curl.EasyStrerror, "curl_easy_strerror");
  find(curl.EasyCleanup, "curl_easy_cleanup");
  find(curl.SlistAppend, "curl_slist_append");
  find(curl.SlistFreeAll, "curl_slist_free_all");
  if (!missing.empty()) {
    // Closed only on this path: on success the returned pointers lead into the library, so it has
    // to stay loaded.
    dlclose(library);
    throw Error(name + " lacks libcurl's " + missing + "; " + kInstallLibcurl);
  }
  return curl;
}

// The system's libcurl, loaded and initialized the first time it is needed; a load that failed
// is tried again the next time.
const Curl& TheCurl() {
  // A local static is set up once even when several threads arrive together. An exception from
  // LoadCurl leaves it unset, which is what makes the next call try again. The global init has to
  // come before the first EasyInit, so callers get the functions only through here.
  static const Curl curl = [] {
    Curl loaded = LoadCurl(kLibcurlName);
    loaded.GlobalInit(CURL_GLOBAL_DEFAULT);
    return loaded;
  }();
  return curl;
}

// What the callbacks see of one transfer.
struct Transfer {
  const FetchRequest* request = nullptr;
  const FetchSink* sink = nullptr;
  const FetchProgress* progress = nullptr;
  const Curl* curl = nullptr;
  CURL* handle = nullptr;
  std::string statusLine;
  FetchResult result;
  std::uint64_t received = 0;
  bool tooLarge = false;
  std::exception_ptr failure;  // thrown by the sink or the progress
};

// Stays 0 until a response has arrived, which IsSuccess counts as no success.
long StatusOf(const Curl& curl, CURL* handle) {
  long status = 0;
  curl.EasyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

bool IsSuccess(long status) { return status >= 200 && status < 300; }

// Each header line of each response; a status line starts a new response (after a redirect).
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::string_view line = Trim(std::string_view(data, size * count));
  if (line.starts_with("HTTP/")) {
    // Forgets the headers of the response before, so that an ETag sent with a redirect is not
    // taken for that of the final file.
    transfer.statusLine = line;
    transfer.result = {};
    return size * count;
  }
  const std::size_t colon = line.find(':');
  // The blank line that ends the headers also leaves here. Returning the full size tells libcurl
  // to go on.
  if (colon == std::string_view::npos) return size * count;
  const std::string_view name = line.substr(0, colon);
  const std::string_view value = Trim(line.substr(colon + 1));
  if (EqualIgnoringCase(name, "ETag")) {
    transfer.result.ETag = value;
  } else if (EqualIgnoringCase(name, "Last-Modified")) {
    transfer.result.LastModified = value;
  } else if (EqualIgnoringCase(name, "Content-Type")) {
    // "text/html; charset=utf-8" gives "text/html"; without a semicolon, find returns npos and
    // substr keeps the whole value.
    transfer.result.ContentType = Trim(value.substr(0, value.find(';')));
  }
  return size * count;
}

// The body: passed on only from a successful response; an error page is read and dropped.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // Counted before the status is looked at, so an error page larger than MaxBytes ends the
  // transfer as too large as well.
  transfer.received += bytes;
  if (transfer.received > transfer.request->MaxBytes) {
    transfer.tooLarge = true;
    return 0;  // ends the transfer
  }
  if (!IsSuccess(StatusOf(*transfer.curl, transfer.handle))) return bytes;
  try {
    (*transfer.sink)(std::string_view(data, bytes));
  } catch (...) {
    // An exception must not unwind through libcurl's C code. It is kept here, the short count
    // makes libcurl stop, and FetchWeb throws it again after EasyPerform.
    transfer.failure = std::current_exception();
    return 0;
  }
  return bytes;
}

// libcurl also calls this while it connects and while nothing moves, so calls before the first
// body byte, or during an error page, are not passed on. A size that libcurl does not know comes
// as 0, as FetchProgress expects.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t /*ultotal*/,
               curl_off_t /*ulnow*/) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (!IsSuccess(StatusOf(*transfer.curl, transfer.handle)) || now == 0) return 0;
  try {
    (*transfer.progress)(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total));
  } catch (...) {
    transfer.failure = std::current_exception();
    return 1;  // ends the transfer
  }
  return 0;
}

// Owns the handle and its header list, and frees both however FetchWeb ends. `curl` has to stay
// declared before `handle`, whose initializer calls through it. libcurl does not copy the list, so
// it must last until the transfer is over; both free functions accept null.
struct EasyHandle {
  const Curl& curl;
  CURL* handle = curl.EasyInit();
  curl_slist* headers = nullptr;
  explicit EasyHandle(const Curl& library) : curl(library) {}
  ~EasyHandle() {
    curl.SlistFreeAll(headers);
    curl.EasyCleanup(handle);
  }
  EasyHandle(const EasyHandle&) = delete;
  EasyHandle& operator=(const EasyHandle&) = delete;
};

}  // namespace

// Runs the same load and symbol checks as a download and drops the pointers; it throws LoadCurl's
// Error as it is, without the "Cannot download" wording, and does not initialize libcurl.
void CheckLibcurl(const std::string& name) { LoadCurl(name); }

FetchResult FetchWeb(const FetchRequest& request, const FetchSink& sink,
                     const FetchProgress& progress) {
  const Curl* curl = nullptr;
  try {
    curl = &TheCurl();
  } catch (const Error& error) {
    throw Error(DownloadFailure(request, error.what()));
  }
  EasyHandle easy(*curl);
  if (easy.handle == nullptr) throw Error(DownloadFailure(request, "libcurl cannot start"));
  CURL* handle = easy.handle;
  // The callbacks get a pointer to this local, which works because EasyPerform returns only when
  // the transfer is over.
  Transfer transfer;
  transfer.curl = curl;
  transfer.request = &request;
  transfer.sink = &sink;
  transfer.progress = &progress;
  transfer.handle = handle;

  std::array<char, CURL_ERROR_SIZE> errorText{};
  // EasySetopt takes variable arguments, so the compiler converts nothing: each number must
  // already have the type libcurl reads, hence 1L and the casts to long and curl_off_t.
  curl->EasySetopt(handle, CURLOPT_URL, request.Url.c_str());
  curl->EasySetopt(handle, CURLOPT_ERRORBUFFER, errorText.data());
  // The two _STR options came with libcurl 7.85, the version kInstallLibcurl asks for. The second
  // keeps a redirect from leading to another protocol, such as ftp.
  curl->EasySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl->EasySetopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl->EasySetopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl->EasySetopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(request.MaxRedirects));
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl->EasySetopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl->EasySetopt(handle, CURLOPT_USERAGENT, "Corvane");
  curl->EasySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(request.ConnectTimeout.count()));
  // A transfer that receives nothing for the stall time ends: under one byte a second for that
  // long, in whole seconds as libcurl counts them.
  curl->EasySetopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl->EasySetopt(handle, CURLOPT_LOW_SPEED_TIME, StallSeconds(request));
  // Refuses a file whose announced size is over the bound before its body is read; OnBody counts
  // the bytes for a server that announces none.
  curl->EasySetopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.MaxBytes));
  curl->EasySetopt(handle, CURLOPT_HEADERFUNCTION, OnHeader);
  curl->EasySetopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl->EasySetopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
  curl->EasySetopt(handle, CURLOPT_WRITEDATA, &transfer);
  if (progress) {
    // libcurl leaves progress calls off by default, so without a callback OnProgress never runs
    // and its null check is not needed.
    curl->EasySetopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl->EasySetopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl->EasySetopt(handle, CURLOPT_XFERINFODATA, &transfer);
  }
  if (!request.ETag.empty()) {
    easy.headers = curl->SlistAppend(easy.headers, ("If-None-Match: " + request.ETag).c_str());
  }
  if (!request.LastModified.empty()) {
    easy.headers =
        curl->SlistAppend(easy.headers, ("If-Modified-Since: " + request.LastModified).c_str());
  }
  // With no validators the list is still null, and libcurl sends just its usual headers.
  curl->EasySetopt(handle, CURLOPT_HTTPHEADER, easy.headers);

  const CURLcode code = curl->EasyPerform(handle);
  // Comes before the look at `code`: stopping from a callback also makes EasyPerform fail, and
  // libcurl's text would hide the real exception. The same holds for tooLarge below.
  if (transfer.failure) std::rethrow_exception(transfer.failure);
  const long status = StatusOf(*curl, handle);
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    throw Error(DownloadFailure(request, TooLargeReason(request)));
  }
  if (code != CURLE_OK) {
    // The error buffer holds details of this transfer; it can stay empty, and then the general
    // text for the code serves.
    std::string reason = errorText[0] != '\0' ? errorText.data() : curl->EasyStrerror(code);
    // The same code stands for a connection that took too long and for a stall. A status line
    // shows that a server had answered, so only then is the failure worded as missing data.
    if (code == CURLE_OPERATION_TIMEDOUT && !transfer.statusLine.empty()) {
      reason = StallReason(request, reason);
    }
    throw Error(DownloadFailure(request, reason));
  }
  // The validators in this answer are not passed on: the result has Modified false and empty
  // texts, so a caller keeps those it sent.
  if (status == 304) {
    FetchResult current;
    current.Modified = false;
    return current;
  }
  // An HTTP error such as 404 is a completed transfer to libcurl, with CURLE_OK, so it has to be
  // caught by its status here.
  if (!IsSuccess(status)) {
    throw Error(DownloadFailure(request, StatusText(status, transfer.statusLine)));
  }
  return transfer.result;
}

}  // namespace corvane::platform

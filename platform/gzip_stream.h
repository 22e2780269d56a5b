#pragma once

// A gzip stream unpacked as it comes (zlib).

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace corvane::platform {

class GzipStream {
 public:
  // `out` receives the unpacked bytes in order; more than `maxBytes` of them are an error.
  GzipStream(std::function<void(std::string_view)> out, std::uint64_t maxBytes);
  ~GzipStream();
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;

  // Unpacks the next packed bytes. Throws Error "it is not a gzip file", "its gzip data is
  // damaged (<zlib's reason>)" or "it unpacks to more than <n> bytes".
  void Feed(std::string_view bytes);
  // Throws Error "its gzip data ends before the end of the packed file" unless the stream ended.
  void Finish() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace corvane::platform

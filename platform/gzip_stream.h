#pragma once

// A gzip stream unpacked as it comes (zlib).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"

namespace corvane::platform {

// What went wrong with a gzip stream, for a caller that words it in its own way.
enum class GzipFailure {
  NotGzip,   // its first byte is not gzip's
  Damaged,   // zlib refused its data
  TooLarge,  // it unpacks to more than the bound
  AfterEnd,  // bytes follow the end of its gzip data (those before were all given out)
  CutShort,  // it is empty or ends before its gzip data do
};

// An Error of a GzipStream, worded as GzipStream says, with what went wrong.
class GzipError : public Error {
 public:
  GzipError(const std::string& text, GzipFailure failure, std::string zlibReason = {})
      : Error(text), failure_(failure), zlibReason_(std::move(zlibReason)) {}
  GzipFailure Failure() const { return failure_; }
  // For Damaged: zlib's own words, or empty when it gave none.
  const std::string& ZlibReason() const { return zlibReason_; }

 private:
  GzipFailure failure_;
  std::string zlibReason_;
};

class GzipStream {
 public:
  // `out` receives the unpacked bytes in order; more than `maxBytes` of them are an error.
  GzipStream(std::function<void(std::string_view)> out, std::uint64_t maxBytes);
  ~GzipStream();
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;

  // Unpacks the next packed bytes. Throws GzipError "it is not a gzip file", "its gzip data is
  // damaged (<zlib's reason>)", "its gzip data is damaged (bytes after its end)" or "it unpacks
  // to more than <n> bytes"; an Error thrown by `out` passes through.
  void Feed(std::string_view bytes);
  // Throws GzipError "it is empty", or "its gzip data ends before the end of the packed file"
  // unless the stream ended.
  void Finish() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace corvane::platform

/*
 * Unpacks gzip data piece by piece with zlib's inflate and hands the plain bytes to a callback as
 * they come. The pieces may be cut anywhere, since State carries zlib's position, the running
 * total and the end mark from one Feed to the next. Finish belongs after the last Feed: data cut
 * short looks like data still to come, so Feed alone cannot report it.
 */
#include "platform/gzip_stream.h"

#include <zlib.h>

#include <array>
#include <string>

#include "base/error.h"

namespace corvane::platform {

namespace {

GzipError AfterEnd() {
  return GzipError("its gzip data is damaged (bytes after its end)", GzipFailure::AfterEnd);
}

}  // namespace

struct GzipStream::State {
  z_stream zip{};
  std::function<void(std::string_view)> out;
  std::uint64_t maxBytes = 0;
  std::uint64_t unpacked = 0;
  bool ended = false;
  bool started = false;
};

GzipStream::GzipStream(std::function<void(std::string_view)> out, std::uint64_t maxBytes)
    : state_(std::make_unique<State>()) {
  state_->out = std::move(out);
  state_->maxBytes = maxBytes;
  // 16 + 15: a gzip wrapper only, the largest window.
  if (inflateInit2(&state_->zip, 16 + MAX_WBITS) != Z_OK) {
    throw Error("it cannot be unpacked: zlib does not start");
  }
}

GzipStream::~GzipStream() { inflateEnd(&state_->zip); }

void GzipStream::Feed(std::string_view bytes) {
  State& s = *state_;
  if (bytes.empty()) return;
  // One byte is enough for this check, so a first piece of length 1 works; zlib checks the rest of
  // the header.
  if (!s.started) {
    s.started = true;
    if (static_cast<unsigned char>(bytes[0]) != 0x1f)
      throw GzipError("it is not a gzip file", GzipFailure::NotGzip);
  }
  if (s.ended) throw AfterEnd();
  // zlib takes a non-const pointer but does not write through it.
  s.zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  s.zip.avail_in = static_cast<uInt>(bytes.size());
  std::array<char, 65536> buffer{};
  while (s.zip.avail_in > 0 && !s.ended) {
    s.zip.next_out = reinterpret_cast<Bytef*>(buffer.data());
    s.zip.avail_out = static_cast<uInt>(buffer.size());
    const int code = inflate(&s.zip, Z_NO_FLUSH);
    if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
      const std::string zlibReason = s.zip.msg != nullptr ? s.zip.msg : "";
      throw GzipError("its gzip data is damaged (" +
                          (zlibReason.empty() ? "error " + std::to_string(code) : zlibReason) + ")",
                      GzipFailure::Damaged, zlibReason);
    }
    const std::size_t got = buffer.size() - s.zip.avail_out;
    s.unpacked += got;
    // Checked before the bytes go out: with a bound of 100000, a first 65536 pass, and a next
    // 65536 make 131072 and throw without reaching `out`. A total equal to the bound passes.
    if (s.unpacked > s.maxBytes) {
      throw GzipError("it unpacks to more than " + std::to_string(s.maxBytes) + " bytes",
                      GzipFailure::TooLarge);
    }
    if (got > 0) s.out(std::string_view(buffer.data(), got));
    s.ended = code == Z_STREAM_END;
    // Z_BUF_ERROR only says that inflate could not go on; with nothing unpacked, another round
    // would get no further.
    if (code == Z_BUF_ERROR && got == 0) break;
  }
  // Leftovers in the same piece; later pieces are caught near the top. A second gzip member counts
  // as such bytes too.
  if (s.ended && s.zip.avail_in > 0) throw AfterEnd();
}

void GzipStream::Finish() const {
  if (!state_->started) throw GzipError("it is empty", GzipFailure::CutShort);
  if (!state_->ended) {
    throw GzipError("its gzip data ends before the end of the packed file", GzipFailure::CutShort);
  }
}

}  // namespace corvane::platform

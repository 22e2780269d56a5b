/*
 * Inflates a gzip file into a string in memory, with input and output each passing through a 64
 * KiB buffer. The loop ends where zlib reports the end of the stream, and whatever follows that in
 * the file is ignored.
 */
#include "clublog/gzip_file.h"

#include <zlib.h>

#include <vector>

#include "base/error.h"
#include "platform/files.h"

namespace corvane::clublog {

std::string ReadGzipFile(const std::string& path, std::size_t maxBytes) {
  platform::InputFile file(path, platform::ReadErrors::Reason);
  z_stream stream{};
  // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw Error("zlib cannot start");
  // Frees zlib's state on every way out, the throws below included.
  struct End {
    z_stream& stream;
    ~End() { inflateEnd(&stream); }
  } end{stream};

  std::vector<char> input(std::size_t{1} << 16);
  std::string out;
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    // Refilled only once used up: inflate also returns when the chunk is full, with input left
    // over.
    if (stream.avail_in == 0) {
      const std::size_t got = file.Read(input.data(), input.size());
      if (got == 0) throw Error("The compressed file is cut short");
      stream.next_in = reinterpret_cast<Bytef*>(input.data());
      stream.avail_in = static_cast<uInt>(got);
    }
    char chunk[1 << 16];
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    // Z_BUF_ERROR only means no progress was possible this round.
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
      throw Error(std::string("It is no gzip file: ") +
                  (stream.msg != nullptr ? stream.msg : "damaged data"));
    }
    const std::size_t made = sizeof chunk - stream.avail_out;
    if (out.size() + made > maxBytes) {
      throw Error("It unpacks to more than " + std::to_string(maxBytes >> 20) + " MiB");
    }
    out.append(chunk, made);
  }
  return out;
}

}  // namespace corvane::clublog

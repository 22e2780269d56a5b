#pragma once

#include <cstddef>
#include <string>

namespace corvane::clublog {

// The unpacked bytes of the gzip file at `path` (zlib). Throws Error "<why>" (without the path)
// when it cannot be read, is no gzip file, is cut short, or unpacks to more than `maxBytes`.
std::string ReadGzipFile(const std::string& path, std::size_t maxBytes);

}  // namespace corvane::clublog

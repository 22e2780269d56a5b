#pragma once

// FNV-1a, 64 bits: a checksum and file-name hash that stays the same on every build and
// system, which std::hash does not promise.

#include <cstdint>
#include <string_view>

namespace corvane {

constexpr std::uint64_t Fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return hash;
}

}  // namespace corvane

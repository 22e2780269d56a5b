#pragma once

// What a file read slowly gives, kept between runs in the user's cache folder as a small text
// file of its own kind (the country file's zones, Club Log's data):
//
//   <the kind's first line>
//   <the file's full path>
//   <its version, as platform::IdentityOf gives it>
//   <the kind's lines>
//   end <the number of records> <checksum>
//
// The last line shows that the copy was written whole, and its checksum (KeptChecksum of every
// byte before that line, in hex) that nothing in it changed since; anything unexpected makes it
// unused. A copy is used only while it names the file's current identity; it is written anew,
// atomically, when the file was read whole and did not change meanwhile; then the copies of
// this kind whose file no longer exists are removed, so that a script working in many
// short-lived folders does not fill the cache.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/files.h"

namespace corvane {

struct KeptKind {
  std::string_view NamePrefix;  // the copies' names: "<prefix><hash of the full path>.txt"
  std::string_view FirstLine;
  std::size_t MaxSize;  // the largest copy written or read
};

// The kind's lines of a copy to write, and the number of records its last line states.
struct KeptLines {
  std::string Lines;
  std::size_t Count = 0;
};

// The kind's lines of a copy read, as a view into the bytes read, which the reader may take over
// to keep views into them; and the number of records its last line states.
struct KeptText {
  std::unique_ptr<char[]> Bytes;
  std::string_view Lines;
  std::size_t Count = 0;
};

// The checksum of a copy: FNV-1a's step (xor, then multiply) taken over 8-byte words, each read
// as a little-endian number, with a rotation that carries the high bits down, and over the last
// bytes one by one: a copy of megabytes is checked in an eighth of FNV-1a's steps, on every
// system alike. Any one changed byte changes it.
std::uint64_t KeptChecksum(std::string_view bytes);

// The kept copy of one file.
class KeptCopy {
 public:
  // An empty `cacheFolder` (see platform::UserCacheFolder), or a file that cannot be found,
  // keeps no copy.
  KeptCopy(const KeptKind& kind, const std::string& path, const std::string& cacheFolder);

  // The lines of a copy that names the file's current identity, whole and unchanged, read at
  // once.
  std::optional<KeptText> Read() const;
  // Writes the copy anew when the file still has the identity it had when this was made; a copy
  // that cannot be written, or would be larger than the bound, only costs the next run time.
  // Lines holding no "\r" and each ending in "\n".
  void Write(const KeptLines& lines) const;

 private:
  const KeptKind& kind_;
  std::string path_;
  std::string cacheFolder_;
  std::optional<platform::FileIdentity> identity_;
  std::string kept_;  // the copy's path
};

// Takes the next line off `text`, without its "\n"; false when no whole line is left.
inline bool NextKeptLine(std::string_view& text, std::string_view& line) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

// Takes the next tab-separated field off `line`.
inline std::string_view NextKeptField(std::string_view& line) {
  const std::size_t end = line.find('\t');
  const std::string_view field = line.substr(0, end);
  line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
  return field;
}

// Reads a number field into `out`, an empty field as none; false when it is no number.
template <typename Number>
bool ReadKeptNumber(std::string_view text, std::optional<Number>& out) {
  if (text.empty()) return true;
  Number number{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  out = number;
  return true;
}

// Writes a number field, none as an empty one: the shortest text that reads back as the same
// number.
template <typename Number>
void WriteKeptNumber(std::string& out, const std::optional<Number>& number) {
  if (!number) return;
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, *number);
  if (ec == std::errc{}) out.append(text, end);
}

}  // namespace corvane

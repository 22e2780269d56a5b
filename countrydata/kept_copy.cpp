#include "countrydata/kept_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/error.h"
#include "base/hash.h"

namespace corvane {

namespace {

// FNV-1a of the bytes, as 16 hex digits.
std::string HashText(std::string_view bytes) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Fnv1a64(bytes)));
  return text;
}

// The first bytes of a file, up to `limit` and one more, so that a longer file shows as such;
// empty when it cannot be read.
std::optional<std::string> ReadStart(const std::string& path, std::size_t limit) {
  std::string bytes;
  try {
    platform::InputFile file(path, platform::ReadErrors::Reason);
    for (std::size_t got = 1; got != 0 && bytes.size() <= limit;) {
      const std::size_t had = bytes.size();
      bytes.resize(std::min(had + (std::size_t{1} << 20), limit + 1));
      got = file.Read(bytes.data() + had, bytes.size() - had);
      bytes.resize(had + got);
    }
  } catch (const Error&) {
    return std::nullopt;
  }
  return bytes;
}

// Removes the copies of this kind in the folder, besides `kept`, whose file no longer exists.
// Files that are no copy of this kind are left alone.
void ForgetCopiesOfVanishedFiles(const KeptKind& kind, const std::string& cacheFolder,
                                 const std::string& kept) {
  for (const std::string& name : platform::NamesIn(cacheFolder)) {
    const std::string path = cacheFolder + name;
    if (!name.starts_with(kind.NamePrefix) || !name.ends_with(".txt") || path == kept) continue;
    // The first two lines are enough: the kind of file and the file it names.
    char head[8192];
    std::size_t size = 0;
    try {
      platform::InputFile file(path, platform::ReadErrors::TextFile);
      for (std::size_t got = 1; got != 0 && size < sizeof head; size += got) {
        got = file.Read(head + size, sizeof head - size);
      }
    } catch (const Error&) {
      continue;
    }
    std::string_view text(head, size);
    std::string_view first;
    std::string_view named;
    if (NextKeptLine(text, first) && first == kind.FirstLine && NextKeptLine(text, named) &&
        !platform::FileExists(std::string(named))) {
      platform::RemoveFile(path);
    }
  }
}

}  // namespace

KeptCopy::KeptCopy(const KeptKind& kind, const std::string& path, const std::string& cacheFolder)
    : kind_(kind), path_(path), cacheFolder_(cacheFolder) {
  if (cacheFolder.empty()) return;
  identity_ = platform::IdentityOf(path);
  // Named after the full path, so that each file has its own.
  if (identity_)
    kept_ = cacheFolder + std::string(kind.NamePrefix) + HashText(identity_->FullPath) + ".txt";
}

std::optional<KeptLines> KeptCopy::Read() const {
  if (!identity_) return std::nullopt;
  std::optional<std::string> content = ReadStart(kept_, kind_.MaxSize);
  if (!content || content->size() < 2 || content->size() > kind_.MaxSize ||
      !content->ends_with('\n')) {
    return std::nullopt;
  }
  // The last line first: "end <count> <checksum>", the checksum of every byte before it.
  const std::size_t lastLine = content->rfind('\n', content->size() - 2) + 1;
  std::string_view body = std::string_view(*content).substr(0, lastLine);
  std::string_view end = std::string_view(*content).substr(lastLine);
  end.remove_suffix(1);
  KeptLines out;
  if (!end.starts_with("end ")) return std::nullopt;
  end.remove_prefix(4);
  const auto [afterCount, ec] = std::from_chars(end.data(), end.data() + end.size(), out.Count);
  if (ec != std::errc{} ||
      end.substr(static_cast<std::size_t>(afterCount - end.data())) != " " + HashText(body)) {
    return std::nullopt;
  }

  std::string_view line;
  if (!NextKeptLine(body, line) || line != kind_.FirstLine || !NextKeptLine(body, line) ||
      line != identity_->FullPath || !NextKeptLine(body, line) || line != identity_->Version) {
    return std::nullopt;
  }
  // The kind's lines, moved to the front of the content read.
  const std::size_t start = static_cast<std::size_t>(body.data() - content->data());
  content->resize(start + body.size());
  content->erase(0, start);
  out.Lines = std::move(*content);
  return out;
}

void KeptCopy::Write(const KeptLines& lines) const {
  if (!identity_ || identity_->FullPath.find_first_of("\n\r") != std::string::npos) return;
  // Kept only when the file did not change while it was read.
  const std::optional<platform::FileIdentity> after = platform::IdentityOf(path_);
  if (!after || after->FullPath != identity_->FullPath || after->Version != identity_->Version) {
    return;
  }
  std::string text = std::string(kind_.FirstLine) + '\n' + identity_->FullPath + '\n' +
                     identity_->Version + '\n' + lines.Lines;
  text += "end " + std::to_string(lines.Count) + ' ' + HashText(text) + '\n';
  if (text.size() > kind_.MaxSize || !platform::MakeFolders(cacheFolder_)) return;
  try {
    platform::ReplaceFileContent(kept_, text, platform::Durability::Unsynced);
  } catch (const Error&) {
    // Not kept: the next run reads the file again.
    return;
  }
  ForgetCopiesOfVanishedFiles(kind_, cacheFolder_, kept_);
}

}  // namespace corvane

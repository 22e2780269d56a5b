#include "countrydata/kept_copy.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "base/error.h"
#include "base/hash.h"
#include "platform/huge_pages.h"

namespace corvane {

namespace {

// A hash as 16 hex digits.
std::string HexText(std::uint64_t hash) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The first bytes of a file, up to `limit` and one more, so that a longer file shows as such:
// read into one block of that size, which is neither filled first nor copied after, and backed
// by huge pages where the system has them; empty when the file cannot be read.
std::optional<KeptText> ReadStart(const std::string& path, std::size_t limit) {
  KeptText out;
  std::size_t size = 0;
  try {
    out.Bytes = std::make_unique_for_overwrite<char[]>(limit + 1);
    platform::AdviseHugePages(out.Bytes.get(), limit + 1);
    platform::InputFile file(path, platform::ReadErrors::Reason);
    for (std::size_t got = 1; got != 0 && size <= limit; size += got) {
      got = file.Read(out.Bytes.get() + size, limit + 1 - size);
    }
  } catch (const Error&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  out.Lines = std::string_view(out.Bytes.get(), size);
  return out;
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

std::uint64_t KeptChecksum(std::string_view bytes) {
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  std::uint64_t hash = 14695981039346656037ULL;
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  for (; left >= 8; left -= 8, at += 8) {
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = (word << 8) | at[i];  // one load on most systems
    hash = std::rotl((hash ^ word) * kPrime, 23);
  }
  for (; left > 0; --left, ++at) hash = (hash ^ *at) * kPrime;
  return hash;
}

KeptCopy::KeptCopy(const KeptKind& kind, const std::string& path, const std::string& cacheFolder)
    : kind_(kind), path_(path), cacheFolder_(cacheFolder) {
  if (cacheFolder.empty()) return;
  identity_ = platform::IdentityOf(path);
  // Named after the full path, so that each file has its own.
  if (identity_)
    kept_ =
        cacheFolder + std::string(kind.NamePrefix) + HexText(Fnv1a64(identity_->FullPath)) + ".txt";
}

std::optional<KeptText> KeptCopy::Read() const {
  if (!identity_) return std::nullopt;
  std::optional<KeptText> out = ReadStart(kept_, kind_.MaxSize);
  if (!out) return std::nullopt;
  const std::string_view content = out->Lines;
  if (content.size() < 2 || content.size() > kind_.MaxSize || !content.ends_with('\n')) {
    return std::nullopt;
  }
  // The last line first: "end <count> <checksum>", the checksum of every byte before it.
  const std::size_t lastLine = content.rfind('\n', content.size() - 2) + 1;
  std::string_view body = content.substr(0, lastLine);
  std::string_view end = content.substr(lastLine);
  end.remove_suffix(1);
  if (!end.starts_with("end ")) return std::nullopt;
  end.remove_prefix(4);
  const auto [afterCount, ec] = std::from_chars(end.data(), end.data() + end.size(), out->Count);
  if (ec != std::errc{} || end.substr(static_cast<std::size_t>(afterCount - end.data())) !=
                               " " + HexText(KeptChecksum(body))) {
    return std::nullopt;
  }

  std::string_view line;
  if (!NextKeptLine(body, line) || line != kind_.FirstLine || !NextKeptLine(body, line) ||
      line != identity_->FullPath || !NextKeptLine(body, line) || line != identity_->Version) {
    return std::nullopt;
  }
  out->Lines = body;  // the kind's lines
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
  text += "end " + std::to_string(lines.Count) + ' ' + HexText(KeptChecksum(text)) + '\n';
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

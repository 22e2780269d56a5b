#include "update/update.h"

#include <memory>
#include <span>
#include <sstream>
#include <vector>

#include "base/ascii.h"
#include "base/error.h"
#include "countrydata/banner.h"
#include "countrydata/text_file.h"
#include "platform/files.h"
#include "platform/gzip_stream.h"
#include "platform/http_fetch.h"
#include "platform/whole_file.h"
#include "platform/xml_events.h"

namespace corvane::update {

namespace {

// What the server said of one file last fetched: the address asked and the validators.
struct Fetched {
  std::string File;
  std::string Url;
  std::string ETag;
  std::string LastModified;
};

// The state file: one line per file, its fields separated by tabs.
std::vector<Fetched> ReadState(const std::string& dir) {
  std::vector<Fetched> state;
  const std::string path = dir + kUpdateStateFileName;
  if (!platform::FileExists(path)) return state;
  std::string text;
  try {
    text = platform::ReadWholeFile(path);
  } catch (const Error&) {
    return state;  // only a hint to the server: without it the whole file is fetched
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos;
         from = tab + 1, tab = line.find('\t', from)) {
      fields.push_back(line.substr(from, tab - from));
    }
    fields.push_back(line.substr(from));
    if (fields.size() == 4) state.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return state;
}

// Notes what the server said of `fetched.File`, replacing the state file whole. The note is a
// hint to the next request only: when it cannot be written, the next update fetches the whole
// file again, and this one has still done its work.
void WriteState(const std::string& dir, const Fetched& fetched) {
  std::vector<Fetched> state = ReadState(dir);
  std::erase_if(state, [&](const Fetched& f) { return f.File == fetched.File; });
  state.push_back(fetched);
  std::string text;
  for (const Fetched& f : state) {
    text += f.File + '\t' + f.Url + '\t' + f.ETag + '\t' + f.LastModified + '\n';
  }
  try {
    platform::ReplaceFileContent(dir + kUpdateStateFileName, text);
  } catch (const Error&) {
    platform::RemoveFile(dir + kUpdateStateFileName);  // no stale validators either
  }
}

// A field for the state file: no tab or line break in it.
std::string Plain(std::string_view text) {
  std::string plain(text);
  std::erase_if(plain, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
  return plain;
}

// The request for `file` from `url`, with the validators remembered for it when the file is
// there and was fetched from the same address.
platform::FetchRequest RequestFor(const std::string& dir, const std::string& file,
                                  const std::string& url, const std::string& shownUrl,
                                  const UpdateOptions& options) {
  platform::FetchRequest request;
  request.Url = url;
  request.ConnectTimeout = options.ConnectTimeout;
  request.StallTimeout = options.StallTimeout;
  request.MaxBytes = options.MaxBytes;
  request.Secret = options.ClubLogKey;
  if (!platform::FileExists(dir + file)) return request;
  for (const Fetched& f : ReadState(dir)) {
    if (f.File == file && f.Url == shownUrl) {
      request.ETag = f.ETag;
      request.LastModified = f.LastModified;
    }
  }
  return request;
}

// The bytes of a file, or nothing when it does not exist.
std::optional<std::string> ContentOf(const std::string& path) {
  if (!platform::FileExists(path)) return std::nullopt;
  return platform::ReadWholeFile(path);
}

// Puts a file back as it was: its old bytes, or no file.
void PutBack(const std::string& path, const std::optional<std::string>& content) {
  if (content) {
    platform::ReplaceFileContent(path, *content);
  } else {
    platform::RemoveFile(path);
  }
}

// Watches the first bytes of a body for a web page: an error or login page that a server or a
// captive portal sends with status 200 in place of the file.
class PageSniffer {
 public:
  void Look(std::string_view bytes) {
    if (decided_) return;
    start_.append(bytes.substr(0, 512 - std::min<std::size_t>(512, start_.size())));
    const std::string_view text = Trim(start_);
    if (text.size() < 14 && start_.size() < 512) return;
    decided_ = true;
    isPage_ =
        StartsWithIgnoringCase(text, "<!doctype html") || StartsWithIgnoringCase(text, "<html");
  }
  bool IsPage(const platform::FetchResult& result) const {
    return isPage_ || EqualIgnoringCase(result.ContentType, "text/html") ||
           (!decided_ && (StartsWithIgnoringCase(Trim(start_), "<html")));
  }

 private:
  std::string start_;
  bool decided_ = false;
  bool isPage_ = false;
};

// Counts what a Club Log file holds.
class ClubLogCounter final : public platform::XmlHandler {
 public:
  bool StartElement(std::string_view name,
                    std::span<const platform::XmlAttribute> /*attributes*/) override {
    // The entities are the elements "entity" in "entities", the prefixes "prefix" in
    // "prefixes"; an exception or a prefix names its entity in an element "entity" too.
    if (path_.empty()) root_ = name;
    if (!path_.empty() && path_.back() == "entities" && name == "entity") ++entities;
    if (!path_.empty() && path_.back() == "prefixes" && name == "prefix") ++prefixes;
    path_.emplace_back(name);
    return true;
  }
  bool Text(std::string_view /*text*/) override { return true; }
  bool EndElement(std::string_view /*name*/) override {
    path_.pop_back();
    return true;
  }
  const std::string& Root() const { return root_; }
  std::size_t entities = 0;
  std::size_t prefixes = 0;

 private:
  std::string root_;
  std::vector<std::string> path_;
};

std::size_t EntriesInListFile(const CountryData& data) {
  const std::string path = data.AppDir() + kListFileName;
  if (!platform::FileExists(path)) return 0;
  CountryList list;
  try {
    list.LoadFromFile(path);
  } catch (const Error&) {
    return 0;
  }
  return static_cast<std::size_t>(list.Count());
}

// An update's failure: what failed, with the key hidden, and that nothing was changed.
Error Unchanged(const std::string& what, const UpdateOptions& options) {
  return Error(platform::HideSecret(what, options.ClubLogKey) + ". Nothing was changed");
}

}  // namespace

std::string DefaultCountryFileUrl() {
  return std::string("https://") + CORVANE_PROVIDER_HOST + "/cty/cty.plist";
}

std::string DefaultClubLogUrl() { return "https://cdn.clublog.org/cty.php"; }

std::string ClubLogAddress(const std::string& url, const std::string& key) {
  if (!platform::IsWebAddress(url)) return url;
  return url + (url.find('?') == std::string::npos ? "?api=" : "&api=") + key;
}

CountryFileUpdate UpdateCountryFile(CountryData& data, const UpdateOptions& options,
                                    UpdateHost& host) {
  const std::string& dir = data.AppDir();
  const std::string url =
      options.CountryFileUrl.empty() ? DefaultCountryFileUrl() : options.CountryFileUrl;
  const std::string countryFile = dir + kCountryFileName;
  const std::string shownUrl = platform::HideSecret(url, options.ClubLogKey);
  const platform::FetchRequest request = RequestFor(dir, kCountryFileName, url, shownUrl, options);
  auto failed = [&](const std::string& what) { return Unchanged(what, options); };

  // The download goes to the temporary file that takes cty.plist's place once it passed.
  std::optional<platform::FileReplacement> download;
  try {
    download.emplace(countryFile, platform::Durability::Synced, platform::Target::RegularFile);
  } catch (const Error& error) {
    throw failed(error.what());
  }
  PageSniffer sniffer;
  platform::FetchResult fetched;
  try {
    fetched = platform::Fetch(
        request,
        [&](std::string_view bytes) {
          sniffer.Look(bytes);
          download->Write(bytes);
        },
        [&](std::uint64_t received, std::uint64_t total) {
          host.Downloading(kCountryFileName, received, total);
        });
  } catch (const Error& error) {
    throw failed(error.what());
  }
  if (!fetched.Modified) return {.Current = true, .Count = {}, .Banner = {}};
  if (sniffer.IsPage(fetched)) {
    throw failed("The country file from " + shownUrl + " is a web page, not a country file");
  }

  std::size_t entries = 0;
  try {
    TextFileReader file(download->TemporaryPath());
    entries = static_cast<std::size_t>(
        ReadCountryFile(file, shownUrl, platform::Collator::UserDefault()).Count());
  } catch (const Error& error) {
    std::string text = error.what();
    // ReadCountryFile's own words end in ". The list is unchanged"; the whole update changed
    // nothing.
    constexpr std::string_view kListUnchanged = ". The list is unchanged";
    if (text.ends_with(kListUnchanged)) text.resize(text.size() - kListUnchanged.size());
    throw failed(text);
  }

  // From here on under the folder's lock, so that no other run rebuilds in between.
  std::unique_ptr<platform::FolderLock> lock;
  const std::string listFile = dir + kListFileName;
  std::optional<std::string> oldCountryFile;
  std::optional<std::string> oldList;
  try {
    lock = data.LockFolder();
    const std::size_t before = EntriesInListFile(data);
    if (!options.Force && entries * 100 < before * kSmallestShareOfList) {
      throw Error("The country file from " + shownUrl + " holds " + std::to_string(entries) +
                  " entries, fewer than " + std::to_string(kSmallestShareOfList) + "% of the " +
                  std::to_string(before) +
                  " of the current list: it looks damaged (--force takes it all the same)");
    }
    oldCountryFile = ContentOf(countryFile);
    oldList = ContentOf(listFile);
    if (oldCountryFile) {
      platform::ReplaceFileContent(dir + kPreviousCountryFileName, *oldCountryFile);
    }
    download->Commit();
  } catch (const Error& error) {
    throw failed(error.what());
  }
  try {
    data.RebuildUnderLock();
  } catch (const Error& error) {
    // The new file did not become the list: both files go back to what they were, and the list
    // in memory is the one they hold.
    PutBack(countryFile, oldCountryFile);
    PutBack(listFile, oldList);
    try {
      data.List().Clear();
      if (oldList) data.List().LoadFromFile(listFile);
    } catch (const Error&) {
      data.List().Clear();
    }
    host.CountChanged(std::to_string(data.List().Count()));
    host.CountSettled();
    throw failed(error.what());
  }
  WriteState(dir,
             {kCountryFileName, Plain(shownUrl), Plain(fetched.ETag), Plain(fetched.LastModified)});
  return {.Current = false,
          .Count = std::to_string(data.List().Count()),
          .Banner = ReadDataBanner(dir)};
}

ClubLogUpdate UpdateClubLog(CountryData& data, const UpdateOptions& options, UpdateHost& host) {
  const std::string& dir = data.AppDir();
  const std::string url = options.ClubLogUrl.empty() ? DefaultClubLogUrl() : options.ClubLogUrl;
  const platform::FetchRequest request = [&] {
    platform::FetchRequest r = RequestFor(dir, kClubLogFileName, url, url, options);
    r.Url = ClubLogAddress(url, options.ClubLogKey);
    return r;
  }();
  auto failed = [&](const std::string& what) { return Unchanged(what, options); };
  const std::string xmlFile = dir + kClubLogFileName;

  std::optional<platform::FileReplacement> unpacked;
  try {
    unpacked.emplace(xmlFile, platform::Durability::Synced, platform::Target::RegularFile);
  } catch (const Error& error) {
    throw failed(error.what());
  }
  // cty.xml is some 30 times smaller packed.
  platform::GzipStream gzip([&](std::string_view bytes) { unpacked->Write(bytes); },
                            options.MaxBytes * 8);
  platform::FetchResult fetched;
  const std::string what = "Club Log's cty.xml from " + url;
  try {
    fetched = platform::Fetch(
        request,
        [&](std::string_view bytes) {
          try {
            gzip.Feed(bytes);
          } catch (const Error& error) {
            throw Error(what + ": " + error.what());
          }
        },
        [&](std::uint64_t received, std::uint64_t total) {
          host.Downloading(kClubLogFileName, received, total);
        });
    if (!fetched.Modified) return {.Current = true, .Entities = 0, .Prefixes = 0};
    try {
      gzip.Finish();
    } catch (const Error& error) {
      throw Error(what + ": " + error.what());
    }
  } catch (const Error& error) {
    throw failed(error.what());
  }

  ClubLogCounter counter;
  const platform::XmlReadResult read = platform::ReadXmlEvents(unpacked->TemporaryPath(), counter);
  if (!read.Problem.empty()) {
    throw failed(what + " is not well-formed XML: " + read.Problem);
  }
  if (counter.Root() != "clublog" || counter.entities == 0 || counter.prefixes == 0) {
    throw failed(what + " is not Club Log's country data: it holds " +
                 std::to_string(counter.entities) + " entities and " +
                 std::to_string(counter.prefixes) + " prefixes under <" + counter.Root() + ">");
  }

  try {
    const auto lock = data.LockFolder();
    unpacked->Commit();
    WriteState(dir,
               {kClubLogFileName, Plain(url), Plain(fetched.ETag), Plain(fetched.LastModified)});
  } catch (const Error& error) {
    throw failed(error.what());
  }
  return {.Current = false, .Entities = counter.entities, .Prefixes = counter.prefixes};
}

}  // namespace corvane::update

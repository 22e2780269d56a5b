#pragma once

// Fetching the country file (and, with an API key, Club Log's cty.xml) and putting it in place
// only when it is whole and usable, so that an update can make the data newer but never lose
// the list: a download that fails or does not pass its checks leaves every file as it was.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "countrydata/country_data.h"

namespace corvane::update {

// The files of the working folder that an update writes besides those of the country data.
inline constexpr const char* kPreviousCountryFileName = "cty.plist.previous";
inline constexpr const char* kClubLogFileName = "cty.xml";
// What the servers said of the files last fetched (their ETag and Last-Modified), so that the
// next update asks only for what changed.
inline constexpr const char* kUpdateStateFileName = ".corvane-update";

// The provider's plain country file: https://<provider host>/cty/cty.plist.
std::string DefaultCountryFileUrl();
// Club Log's cty.xml, to which the API key is added as "?api=<key>".
std::string DefaultClubLogUrl();

// A new country file must hold at least this share of the current list's entries (in percent)
// unless forced: a file far smaller than the last one is a damaged download, not news.
inline constexpr std::size_t kSmallestShareOfList = 90;

struct UpdateOptions {
  std::string CountryFileUrl;  // empty: DefaultCountryFileUrl()
  std::string ClubLogUrl;      // empty: DefaultClubLogUrl()
  std::string ClubLogKey;      // never shown
  bool Force = false;          // takes a file of fewer entries than kSmallestShareOfList
  std::chrono::milliseconds ConnectTimeout{30000};
  std::chrono::milliseconds StallTimeout{60000};
  std::uint64_t MaxBytes = std::uint64_t{64} << 20U;

  // One timeout given for both waits, as --timeout and the setting UpdateTimeout give it.
  void SetTimeout(std::chrono::seconds timeout) {
    ConnectTimeout = timeout;
    StallTimeout = timeout;
  }
};

// What an update shows while it works, besides what the country data shows.
class UpdateHost : public CountryDataHost {
 public:
  // Bytes of `file` received so far, and its whole size (0 when unknown).
  virtual void Downloading(const std::string& /*file*/, std::uint64_t /*received*/,
                           std::uint64_t /*total*/) {}
};

struct CountryFileUpdate {
  bool Current = false;  // the server said that cty.plist is current; nothing was changed
  std::string Count;     // the new list's number of entries
  std::optional<std::string> Banner;  // the data release, from the banner file
};

// Fetches the country file into a temporary file beside cty.plist and checks it: a complete
// country file (ReadCountryFile's checks), not an HTML page, and, unless forced, of at least
// kSmallestShareOfList percent of the current list's entries. Then, under the folder's lock,
// keeps cty.plist as cty.plist.previous, puts the new file in its place and rebuilds as ReBuild
// does. Throws Error saying what failed and where; cty.plist, ctylist.txt and `data`'s list are
// then as they were, and no temporary file is left.
CountryFileUpdate UpdateCountryFile(CountryData& data, const UpdateOptions& options,
                                    UpdateHost& host);

struct ClubLogUpdate {
  bool Current = false;  // the server said that cty.xml is current; nothing was changed
  std::size_t Entities = 0;
  std::size_t Prefixes = 0;
};

// Fetches Club Log's cty.xml (gzip) with the key, unpacks it into a temporary file beside
// cty.xml, checks that it is well-formed XML whose root "clublog" holds entities and prefixes,
// and puts it in place under the folder's lock. Throws Error (the key hidden) saying what failed;
// cty.xml is then as it was.
ClubLogUpdate UpdateClubLog(CountryData& data, const UpdateOptions& options, UpdateHost& host);

// "https://cdn.clublog.org/cty.php?api=<key>": the address with the key added (to web
// addresses only; a file is read as it is named).
std::string ClubLogAddress(const std::string& url, const std::string& key);

}  // namespace corvane::update

#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "countrydata/country_list.h"
#include "platform/folder_lock.h"

namespace corvane {

// The names of the data files in the working folder.
inline constexpr const char* kCountryFileName = "cty.plist";
inline constexpr const char* kListFileName = "ctylist.txt";
inline constexpr const char* kDumpFileName = "dat.txt";
inline constexpr const char* kIncludeFileName = "pfx-includes.txt";
inline constexpr const char* kExcludeFileName = "pfx-excludes.txt";

// How long a run waits for another run in the same folder to finish, unless told otherwise: a
// conversion of the full country file takes a few seconds with its pause, more on a slow or busy
// machine.
inline constexpr std::chrono::milliseconds kFolderLockWait{30000};

// What the country data shows while it works, implemented by its caller: the window writes the
// entry count box and repaints, the command line prints. Every member does nothing by default.
class CountryDataHost {
 public:
  virtual ~CountryDataHost() = default;
  // The list's number of entries, as text; empty while a conversion runs.
  virtual void CountChanged(const std::string& /*count*/) {}
  // The count just given stands for now: the window paints it at once.
  virtual void CountSettled() {}
  // A refresh has made the list: the window paints itself at once.
  virtual void ListRefreshed() {}
  // The pause after a conversion, before it gives its count.
  virtual void PauseAfterConversion(std::chrono::milliseconds /*duration*/) {}
  // Notes a line of a file that is used as it stands but is likely a mistake (1-based line).
  virtual void Warn(const std::string& /*path*/, int /*line*/, const std::string& /*text*/) {}
  // Told while another run holds the folder's lock and this run waits for it: once the wait
  // has lasted a second, then every few hundredths of a second until the lock is taken or the
  // wait ends. `text` says that the run waits and why, for the operator.
  virtual void WaitingForFolder(const std::string& /*text*/, std::chrono::milliseconds /*waited*/) {
  }
  // Notes that a rebuild saved a list of less than half the entries of the list it replaced.
  virtual void ListShrank(std::size_t /*before*/, std::size_t /*after*/) {}
};

class TextFileReader;

// Told of the list while a country file is read, every 1000 entries.
using CountryListDump = std::function<void(const CountryList&)>;

// Reads the entries of a country file (the conversion's reading, see ConvertCountryFile).
// Throws Error "The country file "<shownPath>" looks cut off: ..." or "... is not a country
// file: ...", each ended by ". The list is unchanged", when the file ends before its closing
// "/plist>" line or yields no entry.
CountryList ReadCountryFile(TextFileReader& file, const std::string& shownPath,
                            const platform::Collator& collator, const CountryListDump& dump = {});

// The country list with the files it is made from, in one working folder (`AppDir`).
class CountryData {
 public:
  CountryData(std::string appDir, CountryDataHost& host,
              const platform::Collator& collator = platform::Collator::UserDefault());

  const std::string& AppDir() const { return appDir_; }
  // How long refresh and rebuild wait for another run in the folder (kFolderLockWait).
  void SetFolderLockWait(std::chrono::milliseconds wait) { folderLockWait_ = wait; }
  const CountryList& List() const { return list_; }
  CountryList& List() { return list_; }

  // The time of day of the list file's last change when CreateCountryList ran; empty when
  // there was no list file then.
  const std::string& ListFileTime() const { return listFileTime_; }

  // Empties the list and notes the list file's time.
  void CreateCountryList();
  // The start-up refresh: converts the country file when the list file's time differs from the
  // one remembered from an earlier run (empty when none), then loads the list file, applies the
  // corrections, saves and shows the count. Like the rebuild, it holds the folder's lock
  // (platform::FolderLock) for its whole run, so that another run in the folder waits for it and
  // then works on the list it left; it removes the temporary files that a killed run left.
  // When the lock cannot be taken (another run held it for the whole wait, or the lock file
  // cannot be used), the refresh changes no file: it loads the list file as it stands, shows
  // the count, and throws the lock's Error.
  void RefreshCountryList(const std::string& rememberedFileTime);
  // The ReBuild command: always converts, then loads, corrects, saves and shows the count.
  void RebuildCountryList();
  // The lock that RebuildCountryList holds, taken as it takes it (waiting as long, telling the
  // host of the wait), for a caller that changes the folder's files before the rebuild.
  std::unique_ptr<platform::FolderLock> LockFolder();
  // RebuildCountryList's work, for a caller that holds LockFolder's lock.
  void RebuildUnderLock();

  // Converts "cty.plist" into the list and writes "ctylist.txt" (and "dat.txt" every 1000
  // entries), then pauses 1000 ms and shows the count. A country file that cannot be opened
  // leaves the list empty. A file that ends before its closing "/plist>" line or yields no
  // entry is a failed conversion: the list and "ctylist.txt" stay as they were, the count is
  // shown again, and Error says that the file looks cut off or is not a country file.
  void ConvertCountryFile();
  // Adds the record lines of "pfx-includes.txt" to the list.
  void ApplyIncludeFile();
  // Deletes, for each line of "pfx-excludes.txt", the first entry that begins with it.
  void ApplyExcludeFile();

 private:
  std::string PathOf(const char* fileName) const { return appDir_ + fileName; }
  void ShowCount();
  void LoadCorrectAndSave();
  void RemoveStaleTemporaries() const;
  platform::FolderLockWaiting Waiting();
  std::size_t EntriesInListFile() const;

  std::string appDir_;
  CountryDataHost* host_;
  const platform::Collator* collator_;
  CountryList list_;
  std::string listFileTime_;
  std::chrono::milliseconds folderLockWait_ = kFolderLockWait;
};

}  // namespace corvane

#include "countrydata/country_data.h"

#include <optional>

#include "base/error.h"
#include "platform/files.h"

namespace corvane {

CountryData::CountryData(std::string appDir, CountryDataHost& host,
                         const platform::Collator& collator)
    : appDir_(std::move(appDir)), host_(&host), collator_(&collator), list_(collator) {}

void CountryData::ShowCount() {
  host_->CountChanged(std::to_string(list_.Count()));
  host_->CountSettled();
}

void CountryData::CreateCountryList() {
  list_.Clear();
  listFileTime_.clear();
  const std::string listFile = PathOf(kListFileName);
  if (platform::FileExists(listFile)) listFileTime_ = platform::FileTimeOfDay(listFile);
}

platform::FolderLockWaiting CountryData::Waiting() {
  return [this](std::chrono::milliseconds waited, std::chrono::milliseconds limit) {
    host_->WaitingForFolder(platform::FolderLockWaitingText(appDir_, limit), waited);
  };
}

void CountryData::RefreshCountryList(const std::string& rememberedFileTime) {
  std::optional<platform::FolderLock> lock;
  try {
    lock.emplace(appDir_, folderLockWait_, Waiting());
  } catch (const Error&) {
    // Unlocked, this run changes nothing; the list file is only ever replaced whole, so what
    // it holds can still be looked up in. The lock's error is the one to report.
    try {
      const std::string listFile = PathOf(kListFileName);
      if (platform::FileExists(listFile)) list_.LoadFromFile(listFile);
    } catch (const Error&) {
      list_.Clear();
    }
    ShowCount();
    throw;
  }
  RemoveStaleTemporaries();
  if (listFileTime_ != rememberedFileTime) ConvertCountryFile();
  LoadCorrectAndSave();
  host_->ListRefreshed();
  ShowCount();
}

void CountryData::RebuildCountryList() {
  const auto lock = LockFolder();
  RebuildUnderLock();
}

std::unique_ptr<platform::FolderLock> CountryData::LockFolder() {
  return std::make_unique<platform::FolderLock>(appDir_, folderLockWait_, Waiting());
}

void CountryData::RebuildUnderLock() {
  RemoveStaleTemporaries();
  const std::size_t before = EntriesInListFile();
  // The conversion empties the list itself, and keeps it when the country file is unusable.
  ConvertCountryFile();
  LoadCorrectAndSave();
  ShowCount();
  const auto after = static_cast<std::size_t>(list_.Count());
  if (after < before - before / 2) host_->ListShrank(before, after);
}

// The entries of the list file as it stands; 0 when there is none or it does not read.
std::size_t CountryData::EntriesInListFile() const {
  const std::string listFile = PathOf(kListFileName);
  if (!platform::FileExists(listFile)) return 0;
  CountryList old(*collator_);
  try {
    old.LoadFromFile(listFile);
  } catch (const Error&) {
    return 0;
  }
  return static_cast<std::size_t>(old.Count());
}

// Temporaries of the list file and the dump left by a run that was killed while it saved. Only
// a run that holds the folder's lock writes them, so none of these is in use.
void CountryData::RemoveStaleTemporaries() const {
  platform::RemoveStaleTemporaries(PathOf(kListFileName));
  platform::RemoveStaleTemporaries(PathOf(kDumpFileName));
}

// The steps that refresh and rebuild share after the conversion.
void CountryData::LoadCorrectAndSave() {
  const std::string listFile = PathOf(kListFileName);
  if (platform::FileExists(listFile)) list_.LoadFromFile(listFile);
  ShowCount();
  ApplyIncludeFile();
  ApplyExcludeFile();
  list_.SaveToFile(listFile);
}

}  // namespace corvane

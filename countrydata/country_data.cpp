#include "countrydata/country_data.h"

#include "platform/files.h"

namespace corvane {

CountryData::CountryData(std::string appDir, CountryDataHost& host,
                         const platform::Collator& collator)
    : appDir_(std::move(appDir)), host_(&host), list_(collator) {}

void CountryData::ShowCount() {
  host_->SetCountText(std::to_string(list_.Count()));
  host_->RepaintCount();
}

void CountryData::CreateCountryList() {
  list_.Clear();
  listFileTime_.clear();
  const std::string listFile = PathOf(kListFileName);
  if (platform::FileExists(listFile)) listFileTime_ = platform::FileTimeOfDay(listFile);
}

void CountryData::RefreshCountryList(const std::string& rememberedFileTime) {
  if (listFileTime_ != rememberedFileTime) ConvertCountryFile();
  LoadCorrectAndSave();
  host_->RepaintWindow();
  ShowCount();
}

void CountryData::RebuildCountryList() {
  list_.Clear();
  ConvertCountryFile();
  LoadCorrectAndSave();
  ShowCount();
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

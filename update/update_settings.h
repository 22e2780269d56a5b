#pragma once

// The update's settings in the tool's settings store (platform/settings_store.h), beside the
// window's values: the addresses, the Club Log key, the stall timeout and the window's start-up
// update. Each missing value keeps its default.
//   UpdateUrl          the country file's address (default: DefaultCountryFileUrl())
//   ClubLogKey         the Club Log API key; without it cty.xml is not fetched
//   ClubLogUrl         Club Log's address for cty.xml (default: DefaultClubLogUrl())
//   UpdateTimeout      seconds without data, and for the connection, before a download ends
//   UpdateAfterDays    the window updates at start-up when its last update is older (0: never)
//   LastUpdate         when the window last updated, in seconds since 1970 (UTC)

#include "platform/settings_store.h"
#include "update/update.h"

namespace corvane::update {

inline constexpr const char* kUpdateUrlSetting = "UpdateUrl";
inline constexpr const char* kClubLogKeySetting = "ClubLogKey";
inline constexpr const char* kClubLogUrlSetting = "ClubLogUrl";
inline constexpr const char* kUpdateTimeoutSetting = "UpdateTimeout";
inline constexpr const char* kUpdateAfterDaysSetting = "UpdateAfterDays";
inline constexpr const char* kLastUpdateSetting = "LastUpdate";

UpdateOptions ReadUpdateOptions(const platform::SettingsStore& store);

}  // namespace corvane::update

/*
 * Builds an update's options from stored settings; an address left empty makes the update use its
 * default.
 */
#include "update/update_settings.h"

namespace corvane::update {

UpdateOptions ReadUpdateOptions(const platform::SettingsStore& store) {
  UpdateOptions options;
  options.CountryFileUrl = store.ReadString(kUpdateUrlSetting, "");
  options.ClubLogKey = store.ReadString(kClubLogKeySetting, "");
  options.ClubLogUrl = store.ReadString(kClubLogUrlSetting, "");
  const int seconds = store.ReadInteger(kUpdateTimeoutSetting, 0);
  // Zero (also a missing setting) or less keeps the separate defaults: 30 seconds to connect, 60
  // for a stall.
  if (seconds > 0) options.SetTimeout(std::chrono::seconds(seconds));
  return options;
}

}  // namespace corvane::update

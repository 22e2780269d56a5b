/*
 * Reads the rotator's two settings as text; a missing one comes back empty, and neither is parsed
 * here.
 */
#include "platform/station_settings.h"

#include "platform/settings_store.h"

namespace corvane::platform {

StationSettings ReadStationSettings(const SettingsStore& store) {
  StationSettings settings;
  settings.RotatorAddress = store.ReadString("RotatorAddress", "");
  settings.RotatorOffset = store.ReadString("RotatorOffset", "");
  return settings;
}

}  // namespace corvane::platform

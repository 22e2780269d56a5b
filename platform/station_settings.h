#pragma once

// The settings of the station's devices, beside the window's own (platform/settings.h), in the
// same store: "RotatorAddress" (rotctld's HOST:PORT; empty: no rotator) and "RotatorOffset"
// (degrees added to each bearing, for a rotator whose own 0 is not north).

#include <string>

namespace corvane::platform {

class SettingsStore;

struct StationSettings {
  std::string RotatorAddress;
  std::string RotatorOffset;  // as written; the reader checks it
};

StationSettings ReadStationSettings(const SettingsStore& store);

}  // namespace corvane::platform

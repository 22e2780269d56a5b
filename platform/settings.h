#pragma once

// The seven values the tool keeps between runs, read from and written to the settings store.

#include <string>

namespace corvane::platform {

class SettingsStore;

// One run's remembered values, named "Kelvo2<member>" in the store. The members' initial values
// are the defaults of a missing value; the window's width and height are in screen pixels.
struct Settings {
  int Left = 180;
  int Top = 150;
  int Width = 600;
  int Height = 180;
  std::string Grid;      // the operator's locator, as typed into My Grid
  std::string Location;  // the operator's location text
  std::string LastFile;  // the list file's time of day when the list was last made
};

// Each value from the store; a missing value, or text where an integer belongs, keeps the one
// of `defaults`.
Settings ReadSettings(const SettingsStore& store, const Settings& defaults = {});

// Writes all seven values and flushes the store (see SettingsStore::Flush for its errors).
void WriteSettings(SettingsStore& store, const Settings& settings);

}  // namespace corvane::platform

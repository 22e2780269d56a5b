/*
 * Copies the remembered values between a Settings and the store, one stored value per member. The
 * names are spelled out in both functions and must stay alike, or a written value is not found
 * again.
 */
#include "platform/settings.h"

#include "platform/settings_store.h"

namespace corvane::platform {

Settings ReadSettings(const SettingsStore& store, const Settings& defaults) {
  // Each member is assigned below, so the initial values in Settings reach the result only through
  // `defaults`.
  Settings settings;
  settings.Left = store.ReadInteger("Kelvo2Left", defaults.Left);
  settings.Top = store.ReadInteger("Kelvo2Top", defaults.Top);
  settings.Width = store.ReadInteger("Kelvo2Width", defaults.Width);
  settings.Height = store.ReadInteger("Kelvo2Height", defaults.Height);
  settings.Grid = store.ReadString("Kelvo2Grid", defaults.Grid);
  settings.Location = store.ReadString("Kelvo2Location", defaults.Location);
  settings.LastFile = store.ReadString("Kelvo2LastFile", defaults.LastFile);
  return settings;
}

void WriteSettings(SettingsStore& store, const Settings& settings) {
  store.WriteInteger("Kelvo2Left", settings.Left);
  store.WriteInteger("Kelvo2Top", settings.Top);
  store.WriteInteger("Kelvo2Width", settings.Width);
  store.WriteInteger("Kelvo2Height", settings.Height);
  store.WriteString("Kelvo2Grid", settings.Grid);
  store.WriteString("Kelvo2Location", settings.Location);
  store.WriteString("Kelvo2LastFile", settings.LastFile);
  // Last, since Qt's store may hold the values until now and reports a failed write only here.
  store.Flush();
}

}  // namespace corvane::platform

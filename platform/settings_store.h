#pragma once

// The tool's settings: named text values in the section "ZELTOX" of the current user's store.
// Texts are the engine's bytes (platform/text_encoding.h).
//
// The build chooses the store (CORVANE_SERVICES_LIBRARY in CMakeLists.txt) and links one of
// the two implementations of this class:
// - Qt's (platform/qt/settings_store.cpp): the INI file ZELTOX.conf in the user's configuration
//   folder ($XDG_CONFIG_HOME, else ~/.config), section [ZELTOX]; through Qt on Windows the
//   registry key HKEY_CURRENT_USER\Software\ZELTOX. Values are written by Flush at the latest.
// - The registry's, for the Windows build without Qt (platform/windows/settings_store.cpp):
//   string values (REG_SZ) of the key HKEY_CURRENT_USER\Software\ZELTOX, integers as their
//   decimal text. Each value is written at once.

#include <memory>
#include <string>

namespace corvane::platform {

class SettingsStore {
 public:
  // Opens the store and reads it; nothing is created until a value is written or flushed.
  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The value's text up to its first NUL, or the fallback when the value (or the registry key)
  // is missing. The registry's store throws Error when the value is there but is not a string
  // value.
  std::string ReadString(const std::string& name, const std::string& fallback) const;
  // The value's text as a decimal integer; the fallback when it is missing or no integer.
  int ReadInteger(const std::string& name, int fallback) const;

  // Replaces a value, as text. The registry's store writes it at once, creating the key when it
  // is missing, and throws Error "Cannot write the settings to "<key>"" when the registry
  // refuses; Qt's keeps it until Flush.
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, int value);

  // Writes what is pending (nothing, for the registry's store). With Qt's, a settings file that
  // could not be read when the store was opened (one that does not parse, or a FIFO or a device,
  // never waited on, whose values read as missing) is first kept beside it as "<file>.bad", and
  // a fresh file holds the values written since.
  // Throws Error "Cannot write the settings to "<place>"" when writing fails.
  void Flush();

  // Where the values live: the registry key or the INI file's path.
  static std::string Location();

 private:
  struct State;  // what the chosen store keeps while it is open
  std::unique_ptr<State> state_;
};

}  // namespace corvane::platform

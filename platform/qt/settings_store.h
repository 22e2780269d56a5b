#pragma once

// The tool's settings: named text values in the section "ZELTOX" of the current user's store.
// On Windows that is the registry key HKEY_CURRENT_USER\Software\ZELTOX with string values;
// elsewhere the INI file ZELTOX.conf in the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config), section [ZELTOX]. Texts are the engine's bytes (platform/text_encoding.h).

#include <memory>
#include <string>

class QSettings;

namespace corvane::platform {

class SettingsStore {
 public:
  // Opens the store; nothing is read or created until a value is read or written.
  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The value's text up to its first NUL, or the fallback when there is no such value.
  std::string ReadString(const std::string& name, const std::string& fallback) const;
  // The value's text as a decimal integer; the fallback when it is missing or no integer.
  int ReadInteger(const std::string& name, int fallback) const;

  // Replaces a value, as text; the store is written by Flush at the latest.
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, int value);

  // Writes what is pending. Throws Error "Cannot write the settings to "<place>"" when that
  // fails.
  void Flush();

  // Where the values live: the registry key or the INI file's path.
  std::string Location() const;

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace corvane::platform

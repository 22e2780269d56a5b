#pragma once

// The tool's settings: named text values in the section "ZELTOX" of the current user's store.
// On Windows that is the registry key HKEY_CURRENT_USER\Software\ZELTOX with string values;
// elsewhere the INI file ZELTOX.conf in the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config), section [ZELTOX]. Texts are the engine's bytes (platform/text_encoding.h).

#include <map>
#include <memory>
#include <string>

class QSettings;

namespace corvane::platform {

class SettingsStore {
 public:
  // Opens the store and reads it; nothing is created until the store is flushed.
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

  // Writes what is pending. A settings file that could not be read when the store was opened
  // (one that does not parse, or a FIFO or a device, never waited on, whose values read as
  // missing) is first kept beside it as "<file>.bad", and a fresh file holds the values written
  // since.
  // Throws Error "Cannot write the settings to "<place>"" when writing fails.
  void Flush();

  // Where the values live: the registry key or the INI file's path.
  static std::string Location();

 private:
  void Write(const std::string& name, const std::string& value);
  void ReplaceUnreadableFile();

  std::unique_ptr<QSettings> settings_;         // none while an unreadable file is in its place
  bool unreadable_;                             // the file was there but could not be read
  std::map<std::string, std::string> written_;  // every value written, for a fresh file
};

}  // namespace corvane::platform

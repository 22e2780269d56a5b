#pragma once

// The tool's settings in the registry: string values (REG_SZ) of the key
// HKEY_CURRENT_USER\Software\ZELTOX, integers as their decimal text. Texts are the engine's
// bytes, the ANSI code page (platform/text_encoding.h).

#include <string>

namespace corvane::platform {

class SettingsStore {
 public:
  // Opens the store; nothing is created until a value is written.
  SettingsStore() = default;

  // The value's text up to its first NUL, or the fallback when the value or the key is missing.
  // Throws Error when the value is there but is not a string value.
  std::string ReadString(const std::string& name, const std::string& fallback) const;
  // The value's text as a decimal integer; the fallback when it is missing or no integer.
  int ReadInteger(const std::string& name, int fallback) const;

  // Replaces a value, creating the key when it is missing. Throws Error "Cannot write the
  // settings to "<key>"" when the registry refuses.
  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, int value);

  // Nothing is pending: each write goes to the registry at once.
  void Flush() {}

  // The registry key: "HKEY_CURRENT_USER\Software\ZELTOX".
  std::string Location() const;
};

}  // namespace corvane::platform

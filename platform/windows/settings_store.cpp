#include "platform/settings_store.h"

#include <windows.h>

#include <charconv>

#include "base/error.h"
#include "platform/win32_text.h"

namespace corvane::platform {

namespace {

constexpr const wchar_t* kKey = L"Software\\ZELTOX";

}  // namespace

// Nothing is kept open: each read and write goes to the registry.
struct SettingsStore::State {};

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

// One declaration serves both stores; Qt's uses its members.
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
std::string SettingsStore::ReadString(const std::string& name, const std::string& fallback) const {
  const std::wstring value = Wide(name);
  // RRF_NOEXPAND is not needed: only REG_SZ is asked for.
  DWORD bytes = 0;
  LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, kKey, value.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
  std::wstring text;
  while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
    text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegGetValueW(HKEY_CURRENT_USER, kKey, value.c_str(), RRF_RT_REG_SZ, nullptr,
                          text.data(), &bytes);
    if (status == ERROR_SUCCESS) {
      text.resize(text.find(L'\0'));  // up to the first NUL; RegGetValueW adds one at the end
      return Narrow(text);
    }
  }
  if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return fallback;
  if (status == ERROR_UNSUPPORTED_TYPE) {
    throw Error("The setting \"" + name + "\" in \"" + Location() + "\" is not a string value");
  }
  throw Error("Cannot read the setting \"" + name + "\" in \"" + Location() + "\"");
}

int SettingsStore::ReadInteger(const std::string& name, int fallback) const {
  const std::string text = ReadString(name, "");
  int number = 0;
  const char* begin = text.data();
  if (!text.empty() && text[0] == '+') ++begin;  // as a decimal text may be written
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), number);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return fallback;
  return number;
}

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
void SettingsStore::WriteString(const std::string& name, const std::string& value) {
  const std::wstring text = Wide(value);
  const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));  // with its NUL
  if (RegSetKeyValueW(HKEY_CURRENT_USER, kKey, Wide(name).c_str(), REG_SZ, text.c_str(), bytes) !=
      ERROR_SUCCESS) {
    throw Error("Cannot write the settings to \"" + Location() + "\"");
  }
}

void SettingsStore::WriteInteger(const std::string& name, int value) {
  WriteString(name, std::to_string(value));
}

void SettingsStore::Flush() {}

std::string SettingsStore::Location() { return "HKEY_CURRENT_USER\\Software\\ZELTOX"; }

}  // namespace corvane::platform

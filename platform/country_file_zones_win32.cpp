#include <objidl.h>
#include <shlwapi.h>
#include <windows.h>
#include <xmllite.h>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/country_file_zones.h"
#include "platform/win32_text.h"

namespace corvane::platform {

namespace {

// Releases a COM interface when it goes out of scope.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_ != nullptr) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

std::wstring Trimmed(const wchar_t* text) {
  std::wstring value(text);
  const auto blank = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
  while (!value.empty() && blank(value.back())) value.pop_back();
  std::size_t start = 0;
  while (start < value.size() && blank(value[start])) ++start;
  return value.substr(start);
}

// The whole text must be a number: "27" or "-5.0", with "." as the file writes it.
bool WholeInt(const std::wstring& text, int& out) {
  wchar_t* end = nullptr;
  const long value = std::wcstol(text.c_str(), &end, 10);
  if (text.empty() || end != text.c_str() + text.size()) return false;
  out = static_cast<int>(value);
  return true;
}

bool WholeDouble(const std::wstring& text, double& out) {
  wchar_t* end = nullptr;
  const double value = std::wcstod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size()) return false;
  out = value;
  return true;
}

void SetProperty(EntryZones& zones, const std::wstring& property, const std::wstring& value) {
  int number = 0;
  double hours = 0;
  if (property == L"CQZone" && WholeInt(value, number)) zones.CqZone = number;
  if (property == L"ITUZone" && WholeInt(value, number)) zones.ItuZone = number;
  // An offset beyond a day is no offset.
  if (property == L"GMTOffset" && WholeDouble(value, hours) && std::abs(hours) <= 24) {
    zones.UtcOffset = hours;
  }
}

std::string SystemText(HRESULT result) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length != 0 ? Narrow(Trimmed(text)) : "XML error";
  if (text != nullptr) LocalFree(text);
  if (length == 0) {
    char code[16];
    std::snprintf(code, sizeof code, " 0x%08lX", static_cast<unsigned long>(result));
    message += code;
  }
  return message;
}

}  // namespace

// The same reading as the Qt one: the plist's outer dictionary of key and entry pairs, each
// entry a dictionary of key and value pairs, taken with Windows' own XML reader (XmlLite).
CountryFileZones ReadCountryFileZones(const std::string& path) {
  CountryFileZones out;
  const std::string problem = "Cannot read zones from \"" + path + "\". ";
  ComPtr<IStream> stream;
  HRESULT result =
      SHCreateStreamOnFileW(Wide(path).c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, stream.Out());
  if (FAILED(result)) {
    out.Problem = problem + SystemText(result);
    return out;
  }
  // XmlLite comes with Windows as xmllite.dll; MinGW has no import library for it.
  using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
  const HMODULE xmllite = LoadLibraryW(L"xmllite.dll");
  const auto create = xmllite == nullptr ? nullptr
                                         : reinterpret_cast<CreateReader>(reinterpret_cast<void*>(
                                               GetProcAddress(xmllite, "CreateXmlReader")));
  if (create == nullptr) {
    out.Problem = problem + "XmlLite (xmllite.dll) is not available";
    return out;
  }
  ComPtr<IXmlReader> xml;
  result = create(__uuidof(IXmlReader), reinterpret_cast<void**>(xml.Out()), nullptr);
  // The plist's DOCTYPE names an external DTD; it is read, never fetched (no resolver is set).
  if (SUCCEEDED(result))
    result = xml->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Parse);
  if (SUCCEEDED(result)) result = xml->SetInput(stream.Get());

  // The open elements, outermost first: <plist> is depth 0, the outer <dict> 1, an entry's
  // <key> and <dict> 2, its properties 3. A text may come in pieces (around a comment): it is
  // gathered and used when its element ends.
  std::vector<std::wstring> open;
  std::wstring text;
  bool foundDict = false;
  bool inOuterDict = false;
  std::wstring entryKey;
  bool haveKey = false;
  bool inEntry = false;
  EntryZones zones;
  std::wstring property;
  std::string damage;

  // What an element means once it has ended, at its depth.
  auto ended = [&](const std::wstring& name, std::size_t depth) {
    if (depth == 1 && name == L"dict" && inOuterDict) inOuterDict = false;
    if (inOuterDict && depth == 2) {
      if (name == L"key") {
        entryKey = Trimmed(text.c_str());
        haveKey = true;
      } else if (name == L"dict" && inEntry) {
        out.ByKey.try_emplace(Narrow(entryKey), zones);
        inEntry = false;
      }
    }
    if (inEntry && depth == 3) {
      if (name == L"key") {
        property = Trimmed(text.c_str());
      } else {
        // A nested dictionary or array gives no value.
        if (name != L"dict" && name != L"array")
          SetProperty(zones, property, Trimmed(text.c_str()));
        property.clear();
      }
    }
    text.clear();
  };

  XmlNodeType node = XmlNodeType_None;
  while (SUCCEEDED(result) && damage.empty() && (result = xml->Read(&node)) == S_OK) {
    const wchar_t* name = nullptr;
    if (node == XmlNodeType_Element) {
      xml->GetLocalName(&name, nullptr);
      const std::size_t depth = open.size();
      if (depth == 0 && std::wcscmp(name, L"plist") != 0) break;  // no property list
      if (!open.empty() && open.back() == L"key") damage = "an element inside a key";
      if (depth == 1 && std::wcscmp(name, L"dict") == 0 && !foundDict) {
        foundDict = inOuterDict = true;
      } else if (inOuterDict && depth == 2) {
        const bool entry = std::wcscmp(name, L"dict") == 0 && haveKey;
        inEntry = entry;
        if (entry) zones = EntryZones{};
        if (std::wcscmp(name, L"key") != 0) haveKey = false;
      }
      text.clear();
      if (xml->IsEmptyElement() != FALSE) {
        ended(name, depth);
      } else {
        open.emplace_back(name);
      }
    } else if (node == XmlNodeType_Text || node == XmlNodeType_CDATA ||
               node == XmlNodeType_Whitespace) {
      const wchar_t* value = nullptr;
      xml->GetValue(&value, nullptr);
      text += value;
    } else if (node == XmlNodeType_EndElement) {
      const std::wstring element = open.back();
      open.pop_back();
      ended(element, open.size());
      if (open.empty()) break;  // what follows the property list is not read
    }
  }
  if (!damage.empty()) {
    UINT line = 0;
    xml->GetLineNumber(&line);
    out.ByKey.clear();
    out.Problem = problem + "It holds " + damage + " (line " + std::to_string(line) + ")";
    return out;
  }
  if (SUCCEEDED(result) && !foundDict) {
    out.ByKey.clear();
    out.Problem = problem + "No property list dictionary";
  } else if (FAILED(result)) {
    UINT line = 0;
    if (xml.Get() != nullptr) xml->GetLineNumber(&line);
    out.ByKey.clear();
    out.Problem = problem + SystemText(result) + " (line " + std::to_string(line) + ")";
  }
  return out;
}

}  // namespace corvane::platform

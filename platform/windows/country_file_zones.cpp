/*
 * Builds a map from keys to zone data by walking a property list node by node, without loading a
 * document tree. The walk keeps little state: the last key seen, whether an entry is open, the
 * entry being filled and the property whose value is due. Failures to open the file, find the
 * reader or parse the text go into the result's Problem, with no entries beside it.
 */
#include "platform/country_file_zones.h"

#include <objidl.h>
#include <shlwapi.h>
#include <windows.h>
#include <xmllite.h>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>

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
  // For calls that hand back an interface through a pointer argument. It does not release what is
  // already held, so use it only while the pointer is null.
  T** Out() { return &p_; }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

std::wstring Wide(const std::string& text) {
  // Measures first, then converts into a string of exactly that size.
  const int size =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

// A text of blanks alone is emptied by the first loop, so the second has nothing to do.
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
  // The end pointer must reach the end of the text: "27" passes, while "27x" stops at the x and
  // "5.0" at the point, so both are refused. Empty text needs its own test, as there the end
  // pointer matches too.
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

// Unknown properties and values that do not parse leave the entry as it was, so one bad value does
// not cost the others.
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
  // The system's text ends in a line break, which Trimmed removes so that more can follow on the
  // same line.
  std::string message = length != 0 ? Narrow(Trimmed(text)) : "XML error";
  if (text != nullptr) LocalFree(text);
  if (length == 0) {
    // Without a system text the code itself is shown. A space, 0x and eight hex digits make 11
    // characters, which fit with the NUL.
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
  // Declared before the reader, so it is destroyed after it and outlives the reader that uses it.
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
  // Looked up at run time; a missing DLL and a missing function both give null and share one
  // message. The cast through void* avoids a compiler warning about unlike function types.
  const auto create =
      xmllite == nullptr
          ? nullptr
          : reinterpret_cast<CreateReader>(
                reinterpret_cast<void*>(GetProcAddress(xmllite, "CreateXmlReader")));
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

  // Depth 0 is <plist>, 1 the outer <dict>, 2 an entry's <key> and <dict>, 3 its properties.
  bool foundDict = false;
  std::wstring element;  // the open element whose text comes next
  std::wstring entryKey;
  bool haveKey = false;
  bool inEntry = false;
  // A key text "K" at depth 3 sets entryKey, and the dict after it opens the entry. Inside, the
  // key text "CQZone" at depth 4 sets property, and the text "27" of the next element then sets
  // CqZone to 27.
  EntryZones zones;
  std::wstring property;
  XmlNodeType node = XmlNodeType_None;
  // At the end of the input Read gives S_FALSE, which ends the loop but still counts as success; a
  // parse error leaves its failure code in result for the checks below.
  while (SUCCEEDED(result) && (result = xml->Read(&node)) == S_OK) {
    UINT depth = 0;
    xml->GetDepth(&depth);
    const wchar_t* name = nullptr;
    if (node == XmlNodeType_Element) {
      xml->GetLocalName(&name, nullptr);
      element = name;
      // An element written as <dict/> gets no end node, so whatever its closing would do has to
      // happen at once.
      const bool empty = xml->IsEmptyElement() != FALSE;
      if (depth == 1 && element == L"dict") foundDict = true;
      if (depth == 2 && element == L"dict" && haveKey) {
        inEntry = !empty;
        // Starts from fresh values, so nothing carries over from the entry before.
        zones = EntryZones{};
        // try_emplace keeps the first entry when a key occurs twice.
        if (empty) out.ByKey.try_emplace(Narrow(entryKey), zones);
        haveKey = false;
      } else if (depth == 2 && element != L"key") {
        // A key belongs to the element right after it; if that is no dict, the key is dropped and
        // cannot attach to a later one.
        haveKey = false;
      }
      // An empty value element uses up its property, so a later text is not taken for its value.
      if (depth == 3 && element != L"key" && empty) property.clear();
    } else if (node == XmlNodeType_Text || node == XmlNodeType_CDATA) {
      const wchar_t* value = nullptr;
      xml->GetValue(&value, nullptr);
      if (depth == 3 && element == L"key") {
        entryKey = Trimmed(value);
        haveKey = true;
      } else if (inEntry && depth == 4 && element == L"key") {
        property = Trimmed(value);
      } else if (inEntry && depth == 4) {
        SetProperty(zones, property, Trimmed(value));
        // Each property takes one value; further text before the next key finds no name and
        // changes nothing.
        property.clear();
      }
    } else if (node == XmlNodeType_EndElement) {
      xml->GetLocalName(&name, nullptr);
      if (depth == 2 && inEntry && std::wcscmp(name, L"dict") == 0) {
        out.ByKey.try_emplace(Narrow(entryKey), zones);
        inEntry = false;
      }
      // Text after a closing tag must not pass for the content of the element just closed.
      element.clear();
    }
  }
  if (SUCCEEDED(result) && !foundDict) {
    out.ByKey.clear();
    out.Problem = problem + "No property list dictionary";
  } else if (FAILED(result)) {
    UINT line = 0;
    // The reader is null if its creation failed; the line then stays 0.
    if (xml.Get() != nullptr) xml->GetLineNumber(&line);
    // Entries read before the error are dropped, so a caller does not work with part of a file.
    out.ByKey.clear();
    out.Problem = problem + SystemText(result) + " (line " + std::to_string(line) + ")";
  }
  return out;
}

}  // namespace corvane::platform

#include <objidl.h>
#include <windows.h>
#include <xmllite.h>

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/country_file_zones.h"
#include "platform/files.h"
#include "platform/line_bound.h"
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

// The country file as XmlLite reads it: through InputFile, which takes only a regular file, with
// its lines bound as rebuild binds them, since the reader would gather a line without end. The
// stream outlives the reader that holds it; the counts only satisfy COM.
class FileStream final : public ISequentialStream {
 public:
  explicit FileStream(const std::string& path) : file_(path, ReadErrors::Reason) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(ISequentialStream))) {
      *out = static_cast<ISequentialStream*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
    std::size_t got = 0;
    try {
      got = file_.Read(static_cast<char*>(buffer), size);
      if (!lines_.Take(std::string_view(static_cast<const char*>(buffer), got))) {
        problem_ = LineTooLongText(lines_.LineNumber());
      }
    } catch (const Error& error) {
      problem_ = error.what();
    }
    if (read != nullptr) *read = static_cast<ULONG>(got);
    if (!problem_.empty()) {
      if (read != nullptr) *read = 0;
      return E_FAIL;
    }
    return got < size ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void* /*buffer*/, ULONG /*size*/,
                                  ULONG* /*written*/) override {
    return STG_E_ACCESSDENIED;
  }

  // Why reading stopped, when the file or its bounds stopped it; empty otherwise.
  const std::string& Problem() const { return problem_; }

 private:
  InputFile file_;
  LineBound lines_;
  ULONG references_ = 1;
  std::string problem_;
};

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
  std::unique_ptr<FileStream> stream;
  try {
    stream = std::make_unique<FileStream>(path);
  } catch (const Error& error) {
    out.Problem = problem + error.what();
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
  HRESULT result = create(__uuidof(IXmlReader), reinterpret_cast<void**>(xml.Out()), nullptr);
  // The plist's DOCTYPE names an external DTD; it is read, never fetched (no resolver is set).
  if (SUCCEEDED(result))
    result = xml->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Parse);
  if (SUCCEEDED(result)) result = xml->SetInput(stream.get());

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
      const std::size_t length = std::wcslen(value);
      if (text.size() + length > kMaxLineLength) {
        damage = "a text longer than 1 MiB";
      } else {
        text.append(value, length);
      }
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
  } else if (FAILED(result) && !stream->Problem().empty()) {
    out.ByKey.clear();
    out.Problem = problem + stream->Problem();
  } else if (FAILED(result)) {
    UINT line = 0;
    if (xml.Get() != nullptr) xml->GetLineNumber(&line);
    out.ByKey.clear();
    out.Problem = problem + SystemText(result) + " (line " + std::to_string(line) + ")";
  }
  return out;
}

}  // namespace corvane::platform

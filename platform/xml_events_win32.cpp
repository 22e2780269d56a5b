#include <objidl.h>
#include <windows.h>
#include <xmllite.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/files.h"
#include "platform/line_bound.h"
#include "platform/win32_text.h"
#include "platform/xml_events.h"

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

// The file as XmlLite reads it: through InputFile, which takes only a regular file, with its
// lines bound as rebuild binds them, since the reader would gather a line without end. The
// stream outlives the reader that holds it; the counts only satisfy COM. COM objects end
// through Release, never through a pointer to their interface, whose destructor is not virtual.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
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
    if (got == 0) atEnd_ = true;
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
  void SetProblem(std::string problem) { problem_ = std::move(problem); }
  // The line that reading has come to.
  std::size_t LineNumber() const { return lines_.LineNumber(); }
  // Whether a read has found the end of the file.
  bool AtEnd() const { return atEnd_; }

 private:
  InputFile file_;
  LineBound lines_;
  ULONG references_ = 1;
  bool atEnd_ = false;
  std::string problem_;
};
#pragma GCC diagnostic pop

std::wstring_view Trimmed(std::wstring_view text) {
  const auto blank = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  return text;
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

// The current node's qualified name and value, as the engine's bytes.
std::string NameOf(IXmlReader& xml) {
  const wchar_t* name = nullptr;
  UINT length = 0;
  xml.GetQualifiedName(&name, &length);
  return Narrow(std::wstring_view(name, length));
}

std::string ValueOf(IXmlReader& xml) {
  const wchar_t* value = nullptr;
  UINT length = 0;
  xml.GetValue(&value, &length);
  return Narrow(std::wstring_view(value, length));
}

// Reads nodes and reports them until the root element ends, the handler stops, or reading
// fails; returns the reader's last result.
HRESULT Report(IXmlReader& xml, FileStream& stream, XmlHandler& handler) {
  // The names of the open elements, outermost first: an end reports its start's name.
  std::vector<std::string> open;
  std::vector<std::string> attributeTexts;
  std::vector<XmlAttribute> attributes;
  HRESULT result = S_OK;
  XmlNodeType node = XmlNodeType_None;
  while ((result = xml.Read(&node)) == S_OK) {
    if (node == XmlNodeType_Element) {
      std::string name = NameOf(xml);
      const bool empty = xml.IsEmptyElement() != FALSE;
      attributeTexts.clear();
      for (HRESULT more = xml.MoveToFirstAttribute(); more == S_OK;
           more = xml.MoveToNextAttribute()) {
        attributeTexts.push_back(NameOf(xml));
        attributeTexts.push_back(ValueOf(xml));
      }
      xml.MoveToElement();
      attributes.clear();
      for (std::size_t i = 0; i < attributeTexts.size(); i += 2) {
        attributes.push_back({attributeTexts[i], attributeTexts[i + 1]});
      }
      if (!handler.StartElement(name, attributes)) break;
      if (empty) {
        if (!handler.EndElement(name) || open.empty()) break;
      } else {
        open.push_back(std::move(name));
      }
    } else if (node == XmlNodeType_Text || node == XmlNodeType_CDATA ||
               node == XmlNodeType_Whitespace) {
      const std::string text = ValueOf(xml);
      // At the end of a file cut inside an element, Wine's XmlLite gives empty texts without
      // end instead of an error.
      if (text.empty() && stream.AtEnd()) {
        stream.SetProblem("the file ends inside an element" + LineText(stream.LineNumber()));
        return E_FAIL;
      }
      // Only the root element holds texts: the blanks around it are no character data.
      if (!open.empty() && !handler.Text(text)) break;
    } else if (node == XmlNodeType_EndElement) {
      const std::string name = std::move(open.back());
      open.pop_back();
      // What follows the root element is not read.
      if (!handler.EndElement(name) || open.empty()) break;
    }
  }
  return result;
}

}  // namespace

XmlReadResult ReadXmlEvents(const std::string& path, XmlHandler& handler) {
  XmlReadResult out;
  std::unique_ptr<FileStream> stream;
  try {
    stream = std::make_unique<FileStream>(path);
  } catch (const Error& error) {
    out.Problem = error.what();
    return out;
  }
  // XmlLite comes with Windows as xmllite.dll; MinGW has no import library for it.
  using CreateReader = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);
  const HMODULE xmllite = LoadLibraryW(L"xmllite.dll");
  const auto create = xmllite == nullptr ? nullptr
                                         : reinterpret_cast<CreateReader>(reinterpret_cast<void*>(
                                               GetProcAddress(xmllite, "CreateXmlReader")));
  if (create == nullptr) {
    out.Problem = "XmlLite (xmllite.dll) is not available";
    return out;
  }
  ComPtr<IXmlReader> xml;
  HRESULT result = create(__uuidof(IXmlReader), reinterpret_cast<void**>(xml.Out()), nullptr);
  // A DOCTYPE may name an external DTD; it is read, never fetched (no resolver is set).
  if (SUCCEEDED(result))
    result = xml->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Parse);
  if (SUCCEEDED(result)) result = xml->SetInput(stream.get());
  if (SUCCEEDED(result)) result = Report(*xml.Get(), *stream, handler);

  UINT line = 0;
  if (xml.Get() != nullptr) xml->GetLineNumber(&line);
  out.Line = line;
  if (FAILED(result) && !stream->Problem().empty()) {
    out.Problem = stream->Problem();
  } else if (FAILED(result)) {
    out.Problem = SystemText(result) + LineText(line);
  }
  return out;
}

}  // namespace corvane::platform

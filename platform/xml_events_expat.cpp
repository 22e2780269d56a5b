#include <expat.h>

#include <memory>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/files.h"
#include "platform/line_bound.h"
#include "platform/xml_events.h"

namespace corvane::platform {

namespace {

// Hands Expat's events to the handler until it, or the end of the root element, stops them.
// Expat may still call back once a stop was asked for (an empty element's end): those calls are
// not passed on.
class Events {
 public:
  Events(XML_Parser parser, XmlHandler& handler) : parser_(parser), handler_(handler) {}

  static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& events = *static_cast<Events*>(data);
    if (events.stopped_) return;
    ++events.depth_;
    events.attributes_.clear();
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
      events.attributes_.push_back({a[0], a[1]});
    }
    if (!events.handler_.StartElement(name, events.attributes_)) events.Stop();
  }

  static void OnEnd(void* data, const XML_Char* name) {
    auto& events = *static_cast<Events*>(data);
    if (events.stopped_) return;
    --events.depth_;
    // What follows the root element is not read.
    if (!events.handler_.EndElement(name) || events.depth_ == 0) events.Stop();
  }

  static void OnText(void* data, const XML_Char* text, int length) {
    auto& events = *static_cast<Events*>(data);
    if (events.stopped_) return;
    if (!events.handler_.Text(std::string_view(text, static_cast<std::size_t>(length)))) {
      events.Stop();
    }
  }

  bool Stopped() const { return stopped_; }

 private:
  void Stop() {
    stopped_ = true;
    XML_StopParser(parser_, XML_FALSE);
  }

  XML_Parser parser_;
  XmlHandler& handler_;
  int depth_ = 0;
  bool stopped_ = false;
  std::vector<XmlAttribute> attributes_;
};

}  // namespace

XmlReadResult ReadXmlEvents(const std::string& path, XmlHandler& handler) {
  XmlReadResult result;
  // Only a regular file: a FIFO or a device would make the reading wait or never end.
  std::unique_ptr<InputFile> file;
  try {
    file = std::make_unique<InputFile>(path, ReadErrors::Reason);
  } catch (const Error& error) {
    result.Problem = error.what();
    return result;
  }
  const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                       &XML_ParserFree);
  Events events(parser.get(), handler);
  XML_SetUserData(parser.get(), &events);
  XML_SetElementHandler(parser.get(), &Events::OnStart, &Events::OnEnd);
  XML_SetCharacterDataHandler(parser.get(), &Events::OnText);

  // The file in large pieces, each handed to the reader as it comes; an empty piece ends it.
  // The reader would gather a line without end, so the lines are bound as rebuild binds them.
  std::vector<char> buffer(std::size_t{1} << 18);
  LineBound lines;
  for (;;) {
    std::size_t got = 0;
    try {
      got = file->Read(buffer.data(), buffer.size());
    } catch (const Error& error) {
      result.Problem = error.what();
      return result;
    }
    if (!lines.Take(std::string_view(buffer.data(), got))) {
      result.Problem = LineTooLongText(lines.LineNumber());
      return result;
    }
    const bool last = got == 0;
    if (XML_Parse(parser.get(), buffer.data(), static_cast<int>(got), last ? 1 : 0) !=
        XML_STATUS_OK) {
      break;
    }
    if (last) break;
  }
  result.Line = XML_GetCurrentLineNumber(parser.get());
  if (!events.Stopped() && XML_GetErrorCode(parser.get()) != XML_ERROR_NONE) {
    result.Problem = XML_ErrorString(XML_GetErrorCode(parser.get())) + LineText(result.Line);
  }
  return result;
}

}  // namespace corvane::platform

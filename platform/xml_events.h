#pragma once

// An XML file read as a stream of events (Linux: Expat; Windows: XmlLite): each element's start
// with its attributes, the texts, each element's end. Names, values and texts are the engine's
// bytes (platform/text_encoding.h). Comments, processing instructions and the document type are
// not reported; an external document type is never fetched.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace corvane::platform {

struct XmlAttribute {
  std::string_view Name;  // as written, with its prefix if any
  std::string_view Value;
};

// What a reader is told, in document order. Each call returns true to read on, false to stop
// reading there; nothing more is reported after false. The views are valid only during the call.
class XmlHandler {
 public:
  // An element's start; an empty element (`<a/>`) is a start and an end. The name is as written.
  virtual bool StartElement(std::string_view name, std::span<const XmlAttribute> attributes) = 0;
  // A piece of character data (CDATA sections and the blanks between elements included). An
  // element's text may come in several pieces, split where the system's reader splits it (around
  // a comment, an entity, the end of a block read); a handler that needs it whole gathers it, and
  // bounds what it gathers.
  virtual bool Text(std::string_view text) = 0;
  virtual bool EndElement(std::string_view name) = 0;

 protected:
  ~XmlHandler() = default;
};

struct XmlReadResult {
  // Why the file could not be read to the end of its root element: it could not be opened or
  // read ("No such file or directory"), it is no regular file, a line is longer than 1 MiB
  // ("Line 7 is longer than 1 MiB"), or it is no well-formed XML (the reader's own text with its
  // place, "mismatched tag (line 3)"). Empty when the root element ended or the handler stopped.
  std::string Problem;
  // The line, from 1, where reading ended: of the event last reported, or of the problem.
  std::size_t Line = 0;
};

// " (line 3)": the place of a problem in a file, as problems found while reading XML end.
inline std::string LineText(std::size_t line) { return " (line " + std::to_string(line) + ")"; }

// Reads the XML file at `path` and reports its events to `handler`, up to the end of the root
// element: what follows it is not read. Only a regular file is read (a FIFO or a device is refused
// without waiting on it), and its lines are bound as every file's are (platform/line_bound.h):
// neither the file nor a line is ever held whole.
XmlReadResult ReadXmlEvents(const std::string& path, XmlHandler& handler);

}  // namespace corvane::platform

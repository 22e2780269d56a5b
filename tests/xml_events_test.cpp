// The XML event source of each system (Linux: Expat; Windows: XmlLite): the same events, in the
// engine's bytes, for the same file, and problems with their line.

#include "platform/xml_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/line_bound.h"
#include "platform/text_encoding.h"
#include "test_support.h"

namespace corvane {
namespace {

// Writes each event as a line; the pieces of a text are joined, since where a text is split is
// the system reader's choice. Stops after the event numbered `stopAfter`, from 1.
class Recorder final : public platform::XmlHandler {
 public:
  explicit Recorder(std::size_t stopAfter = 0) : stopAfter_(stopAfter) {}

  bool StartElement(std::string_view name,
                    std::span<const platform::XmlAttribute> attributes) override {
    std::string event = "start " + std::string(name);
    for (const platform::XmlAttribute& attribute : attributes) {
      event += " " + std::string(attribute.Name) + "=[" + std::string(attribute.Value) + "]";
    }
    return Add(event);
  }
  bool Text(std::string_view text) override {
    if (!events.empty() && events.back().starts_with("text ")) {
      events.back() += text;
      return true;
    }
    return Add("text " + std::string(text));
  }
  bool EndElement(std::string_view name) override { return Add("end " + std::string(name)); }

  std::vector<std::string> events;

 private:
  bool Add(std::string event) {
    events.push_back(std::move(event));
    return events.size() != stopAfter_;
  }
  std::size_t stopAfter_;
};

class XmlEvents : public testing::WorkFolderTest {
 protected:
  std::string FileOf(const std::string& text) {
    Write("file.xml", text);
    return PathOf("file.xml").string();
  }
};

TEST_F(XmlEvents, ReportsElementsAttributesAndTextsUpToTheRootsEnd) {
  const std::string path = FileOf(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE clublog SYSTEM \"http://example.org/none.dtd\">\n"
      "<clublog date='2024-03-01' xmlns:x=\"urn:x\">"
      "<entity adif=\"1\" name=\"A &amp; B\"><x:name>Ca<!-- a comment -->nada</x:name>"
      "<deleted/><note><![CDATA[<not an element>]]> &lt;&#xB0;&gt;</note></entity>\n"
      "</clublog>\n"
      "<after-the-root/>");
  Recorder recorder;
  const platform::XmlReadResult result = platform::ReadXmlEvents(path, recorder);
  EXPECT_EQ(result.Problem, "");
  EXPECT_EQ(result.Line, 4U);  // of the root's end
  const std::vector<std::string> expected = {
      "start clublog date=[2024-03-01] xmlns:x=[urn:x]",
      "start entity adif=[1] name=[A & B]",
      "start x:name",
      "text Canada",
      "end x:name",
      "start deleted",
      "end deleted",
      "start note",
      "text <not an element> <" + std::string(platform::kDegreeSign) + ">",
      "end note",
      "end entity",
      "text \n",
      "end clublog",
  };
  EXPECT_EQ(recorder.events, expected);
}

TEST_F(XmlEvents, StopsWhereTheHandlerSays) {
  const std::string path = FileOf("<a>\n<b>one</b>\n<c>two</c>\n</a>");
  Recorder recorder(4);  // start a, text, start b, text one
  const platform::XmlReadResult result = platform::ReadXmlEvents(path, recorder);
  EXPECT_EQ(result.Problem, "");
  EXPECT_EQ(result.Line, 2U);
  const std::vector<std::string> expected = {"start a", "text \n", "start b", "text one"};
  EXPECT_EQ(recorder.events, expected);

  // An empty element stopped at its start reports no end.
  Recorder atEmpty(1);
  EXPECT_EQ(platform::ReadXmlEvents(FileOf("<a/>"), atEmpty).Problem, "");
  EXPECT_EQ(atEmpty.events, std::vector<std::string>{"start a"});
}

TEST_F(XmlEvents, SaysWhatIsWrongAndWhere) {
  const struct {
    const char* name;
    std::string file;
    std::string problem;  // Expat's words for a malformed file; XmlLite has its own
  } cases[] = {
      {"a mismatched tag", "<a>\n<b>\n</a>\n", "mismatched tag (line 3)"},
      {"no element", "", "no element found (line 1)"},
      {"a cut tag", "<a>\n<b", "unclosed token (line 2)"},
      // Cut inside an element: Wine's XmlLite once went on giving empty texts without end.
      {"cut after a start", "<a><b>\n", "no element found (line 2)"},
      {"cut inside a text", "<a><b>text", "no element found (line 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    const platform::XmlReadResult result = platform::ReadXmlEvents(FileOf(c.file), recorder);
#ifdef _WIN32
    EXPECT_NE(result.Problem, "");
#else
    EXPECT_EQ(result.Problem, c.problem);
#endif
  }
#ifndef _WIN32  // under Wine, XmlLite takes many minutes over this line; the zones tests
                // check the same bound on Windows
  std::string longLine;
  while (longLine.size() <= platform::kMaxLineLength) longLine += "<b>y</b>";
  Recorder longRecorder;
  EXPECT_EQ(platform::ReadXmlEvents(FileOf("<a>\n" + longLine + "\n</a>\n"), longRecorder).Problem,
            "Line 2 is longer than 1 MiB");
#endif
  // The events before the problem are reported.
  Recorder recorder;
  EXPECT_NE(platform::ReadXmlEvents(FileOf("<a>\n<b>\n</a>\n"), recorder).Problem, "");
  const std::vector<std::string> before = {"start a", "text \n", "start b", "text \n"};
  EXPECT_EQ(recorder.events, before);
}

TEST_F(XmlEvents, AMissingFileIsSaidSo) {
  Recorder recorder;
  const platform::XmlReadResult result =
      platform::ReadXmlEvents(PathOf("missing.xml").string(), recorder);
#ifdef _WIN32  // the system's own text: FormatMessage's there
  EXPECT_NE(result.Problem, "");
#else
  EXPECT_EQ(result.Problem, "No such file or directory");
#endif
  EXPECT_TRUE(recorder.events.empty());
}

}  // namespace
}  // namespace corvane

// The operator's corrections: "pfx-includes.txt" adds record lines, "pfx-excludes.txt" deletes
// entries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "countrydata/country_data.h"
#include "test_support.h"

namespace corvane {
namespace {

using testing::ErrorOf;
using testing::kAlaska;
using testing::kHawaii;
using testing::kJapan;
using testing::kUsa;
using testing::LinesOf;
using testing::RecordingHost;
using testing::RootCollator;
using Lines = std::vector<std::string>;

// Each test works on one list in data_, which lasts across calls: Include and Exclude write the
// correction file, apply it and return the whole list as it then stands. A second call therefore
// builds on the first, and only Start sets the list back to known content.
class Corrections : public testing::WorkFolderTest {
 protected:
  // A country data object whose list holds `lines`.
  void Start(const Lines& lines) {
    data_.List().Clear();
    for (const std::string& line : lines) data_.List().Add(line);
  }
  Lines Include(const std::string& file) {
    Write("pfx-includes.txt", file);
    data_.ApplyIncludeFile();
    return LinesOf(data_.List());
  }
  Lines Exclude(const std::string& file) {
    Write("pfx-excludes.txt", file);
    data_.ApplyExcludeFile();
    return LinesOf(data_.List());
  }

  // Declared before data_, because members are initialised in order of declaration and data_ takes
  // host_ in its constructor.
  RecordingHost host_;
  CountryData data_{AppDir(), host_, RootCollator()};
};

TEST_F(Corrections, AbsentFilesChangeNothing) {
  Start({kJapan, kUsa});
  data_.ApplyIncludeFile();
  data_.ApplyExcludeFile();
  EXPECT_EQ(LinesOf(data_.List()), (Lines{kJapan, kUsa}));
  // A missing correction file is the normal case: no exception, and not one call recorded by the
  // host.
  EXPECT_TRUE(host_.events.empty());
}

// The same include lines add entries to a filled list, as the next tests show; a list without
// entries takes neither additions nor deletions.
TEST_F(Corrections, EmptyListIsNotChanged) {
  Start({});
  EXPECT_EQ(Include(std::string("*") + kJapan + "\r\n***\r\n"), Lines{});
  EXPECT_EQ(Exclude("*\r\n*JA\r\n"), Lines{});
}

struct CorrectionCase {
  const char* name;
  // `expected` is given in the list's sort order, which need not be the order of the lines in
  // `file`.
  std::string file;
  Lines expected;
};

TEST_F(Corrections, IncludeLinesAddRecords) {
  const std::string hawaii = kHawaii;
  // A line counts only if its first character is a star and it holds no "#"; then all its stars go
  // and the rest is stored as it is. So "***" leaves "", which sorts before "JA;", and "* KH6;"
  // keeps its blank.
  const CorrectionCase cases[] = {
      {"one star and a record", "*" + hawaii + "\r\n", {kJapan, kUsa, kHawaii}},
      {"several lines, LF ends",
       "*" + hawaii + "\n*" + kAlaska + "\n",
       {kJapan, kUsa, kHawaii, kAlaska}},
      {"every star is deleted, inside the record too",
       "**KH6;KH6;Ha*waii;OC;21.12;157.48;False;*",
       {kJapan, kUsa, kHawaii}},
      {"a line that is not a record is added unchanged",
       "*not a record",
       {kJapan, kUsa, "not a record"}},
      {"only stars add an empty entry, sorted first", "***\r\n", {"", kJapan, kUsa}},
      {"blank before the star: a comment", " *" + hawaii, {kJapan, kUsa}},
      {"no star: a comment", hawaii, {kJapan, kUsa}},
      {"a # anywhere: a comment", "*" + hawaii + " # Hawaii", {kJapan, kUsa}},
      {"a # at the start: a comment", "#*" + hawaii, {kJapan, kUsa}},
      {"equal to an entry apart from case: nothing",
       "*ja;ja;JAPAN;as;36.40;-138.38;false;",
       {kJapan, kUsa}},
      {"the same line twice is added once",
       "*" + hawaii + "\r\n*" + hawaii + "\r\n",
       {kJapan, kUsa, kHawaii}},
      {"blanks are kept", "* " + hawaii, {" " + hawaii, kJapan, kUsa}},
      {"Ctrl-Z ends the file",
       "*" + hawaii + "\r\n\x1a*" + kAlaska + "\r\n",
       {kJapan, kUsa, kHawaii}},
      {"a lone CR is dropped",
       "*KH6;KH6;Haw\raii;OC;21.12;157.48;False;\r\n",
       {kJapan, kUsa, kHawaii}},
  };
  for (const CorrectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Refilled for every row, since Include adds to whatever the row before left behind.
    Start({kJapan, kUsa});
    EXPECT_EQ(Include(c.file), c.expected);
  }
}

// Both lines shrink to "", which the list already holds, so the rule against duplicates applies to
// the empty entry too.
TEST_F(Corrections, OnlyStarsDoNotAddASecondEmptyEntry) {
  Start({"", kJapan});
  EXPECT_EQ(Include("*\r\n**\r\n"), (Lines{"", kJapan}));
}

TEST_F(Corrections, IncludeLineWithAnEmptyKeyIsAddedWithAWarning) {
  // Overrides Warn alone; the other host calls fall back on the base class.
  struct WarningHost : CountryDataHost {
    void Warn(const std::string& path, int line, const std::string& text) override {
      warnings.push_back(path + ":" + std::to_string(line) + ": " + text);
    }
    std::vector<std::string> warnings;
  } host;
  CountryData data(AppDir(), host, RootCollator());
  // An empty list would take no include lines at all, so one entry goes in first.
  data.List().Add(kJapan);
  Write("pfx-includes.txt", std::string("*") + kUsa + "\r\n*\r\n#*\r\n*;\r\n* ;;\r\n*\r\n");
  data.ApplyIncludeFile();
  EXPECT_EQ(LinesOf(data.List()), (Lines{"", " ;;", ";", kJapan, kUsa}));
  const std::string path = AppDir() + "pfx-includes.txt:";
  const std::string text =
      ": the line adds a record with an empty key, which ends every lookup with no result";
  EXPECT_EQ(host.warnings,
            (Lines{path + "2" + text, path + "4" + text, path + "5" + text, path + "6" + text}));
}

// Stars are removed wherever they stand, and the rest must match the start of an entry byte for
// byte, case included. The first match in list order goes: "*K" takes "K;K;" before "KH6;", and a
// second "*K" then takes "KH6;".
TEST_F(Corrections, ExcludeLineDeletesTheFirstEntryBeginningWithIt) {
  const CorrectionCase cases[] = {
      {"a key and its semicolon", "*KH6;\r\n", {kJapan, kUsa, kAlaska}},
      {"a key alone: the first entry beginning with it", "*K\r\n", {kJapan, kHawaii, kAlaska}},
      {"the last entry", "*KL7;\r\n", {kJapan, kUsa, kHawaii}},
      {"the star may stand anywhere", "KL*7;*\r\n", {kJapan, kUsa, kHawaii}},
      {"two equal lines delete two entries", "*K\r\n*K\r\n", {kJapan, kAlaska}},
      {"each line deletes at most one entry", "*K\r\n*JA\r\n", {kHawaii, kAlaska}},
      {"a whole record", std::string("*") + kUsa, {kJapan, kHawaii, kAlaska}},
      {"text only further inside an entry: nothing, the next line still applies",
       "*Hawaii\r\n*;KH6\r\n*JA;\r\n",
       {kUsa, kHawaii, kAlaska}},
      {"different letter case: nothing", "*kh6;\r\n*Kh6\r\n", {kJapan, kUsa, kHawaii, kAlaska}},
      {"blank after the key: nothing", "*KH6 ;\r\n*KH6; \r\n", {kJapan, kUsa, kHawaii, kAlaska}},
      {"blank before the key: nothing", "* KH6;\r\n", {kJapan, kUsa, kHawaii, kAlaska}},
      {"only a star: nothing", "*\r\n***\r\n", {kJapan, kUsa, kHawaii, kAlaska}},
      {"no star: a comment", "KH6;\r\n", {kJapan, kUsa, kHawaii, kAlaska}},
      {"# means nothing here", "*KH6;#\r\n*#KH6\r\n*KL7;\r\n# *JA;\r\n", {kJapan, kUsa, kHawaii}},
      {"a key no entry begins with: nothing", "*ZZ\r\n", {kJapan, kUsa, kHawaii, kAlaska}},
  };
  for (const CorrectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start({kJapan, kUsa, kHawaii, kAlaska});
    EXPECT_EQ(Exclude(c.file), c.expected);
  }
}

// The semicolon closes the key: "KH;" is no start of "KH0;KH0;", while a bare "KH" would be.
TEST_F(Corrections, KeyWithSemicolonSparesLongerKeys) {
  Start({"KH;KH;Some Land;OC;1.0;1.0;False;", "KH0;KH0;Mariana Islands;OC;15.18;-145.72;False;",
         kHawaii});
  EXPECT_EQ(Exclude("*KH6;\r\n*KH0;\r\n"), (Lines{"KH;KH;Some Land;OC;1.0;1.0;False;"}));
  Start({"KH0;KH0;Mariana Islands;OC;15.18;-145.72;False;", kHawaii});
  EXPECT_EQ(Exclude("*KH;\r\n"),
            (Lines{"KH0;KH0;Mariana Islands;OC;15.18;-145.72;False;", kHawaii}));
}

TEST_F(Corrections, ExcludeCanDeleteWhatIncludeAdded) {
  Start({kJapan});
  Include(std::string("*") + kHawaii);
  EXPECT_EQ(Exclude("*KH6;"), (Lines{kJapan}));
}

TEST_F(Corrections, FileThatCannotBeReadFailsAndKeepsTheList) {
  Start({kJapan, kUsa});
  // A folder of that name exists but cannot be read as a file, so this is an error and not the
  // silent case of an absent file.
  MakeFolder("pfx-includes.txt");
  MakeFolder("pfx-excludes.txt");
  EXPECT_EQ(ErrorOf([&] { data_.ApplyIncludeFile(); }), "File access denied");
  EXPECT_EQ(ErrorOf([&] { data_.ApplyExcludeFile(); }), "File access denied");
  EXPECT_EQ(LinesOf(data_.List()), (Lines{kJapan, kUsa}));
}

}  // namespace
}  // namespace corvane

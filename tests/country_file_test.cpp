// The conversion of the country file "cty.plist" into the country list and "ctylist.txt".

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "countrydata/country_data.h"
#include "countrydata/country_list.h"
#include "countrydata/extract_field.h"
#include "countrydata/text_file.h"
#include "lookup/callsign_lookup.h"
#include "lookup/place_search.h"
#include "test_support.h"

namespace corvane {
namespace {

using testing::ErrorOf;
using testing::kHawaii;
using testing::kJapan;
using testing::kUsa;
using testing::LinesOf;
using testing::RecordingHost;
using testing::RootCollator;
using Lines = std::vector<std::string>;
using namespace std::string_literals;
namespace plist = testing::plist;

// Convert runs the whole path from country file to list and list file. A failed conversion throws
// out of it, so the failure tests wrap the call in ErrorOf. Table tests can share data_ without
// clearing it, because a successful conversion replaces the list.
class ConvertCountryFile : public testing::WorkFolderTest {
 protected:
  // Writes the country file, converts it and gives the list.
  Lines Convert(const std::string& countryFile) {
    Write("cty.plist", countryFile);
    data_.ConvertCountryFile();
    return LinesOf(data_.List());
  }
  // The list file loaded back.
  Lines ListFileLines() {
    // Loads into a fresh list, so the result shows what is on disk and owes nothing to the list in
    // memory.
    CountryList loaded(RootCollator());
    loaded.LoadFromFile(PathOf("ctylist.txt").string());
    return LinesOf(loaded);
  }

  // The messages of a failed conversion.
  std::string Failure(const std::string& why) const {
    return "The country file \"" + PathOf("cty.plist").string() + "\" " + why +
           ". The list is unchanged";
  }
  // The opening "<dict>" line was found, but the file ended without "</plist>". This holds even
  // when all entries read so far were complete.
  std::string CutOff() const {
    return Failure("looks cut off: it ends before its closing \"</plist>\" line");
  }
  // Reading never started, so this message also covers files of quite another kind, such as HTML
  // or JSON.
  std::string NoDict() const {
    return Failure("is not a country file: no line begins with \"<dict>\"");
  }
  // Both the opening and the end were found, but no entry between them gave a record.
  std::string NoEntries() const { return Failure("is not a country file: it holds no entries"); }

  RecordingHost host_;
  CountryData data_{AppDir(), host_, RootCollator()};
};

TEST_F(ConvertCountryFile, WritesOneRecordPerEntryInListOrder) {
  // The entries go in as Hawaii, Japan, United States and come out sorted: "JA;" before "K;", and
  // "K;" before "KH6;" because the semicolon sorts before letters. The file has the same order,
  // with CR LF after the last record too.
  const Lines list = Convert(plist::File({plist::kHawaii, plist::kJapan, plist::kUsa}));
  EXPECT_EQ(list, (Lines{kJapan, kUsa, kHawaii}));
  EXPECT_EQ(Read("ctylist.txt"), std::string(kJapan) + "\r\n" + kUsa + "\r\n" + kHawaii + "\r\n");
}

TEST_F(ConvertCountryFile, ShowsEmptyCountThenWaitsThenShowsTheCount) {
  Convert(plist::File({plist::kJapan, plist::kUsa}));
  // The order is part of the behaviour: the count is blanked while the conversion runs, and the
  // new count appears only after the pause of 1000 milliseconds.
  EXPECT_EQ(host_.events, (Lines{"count ", "wait 1000", "count 2", "repaint count"}));
}

struct EntryCase {
  const char* name;
  std::string entries;  // between the opening and the closing of the outer dictionary
  // Empty means that no entry yields a record, in which case the conversion must fail instead of
  // giving an empty list.
  Lines records;
};

TEST_F(ConvertCountryFile, ReadsEachEntryIntoOneRecord) {
  using namespace plist;
  // A record is key, prefix, country, continent, latitude, longitude and Exact, each followed by a
  // semicolon; a missing property leaves its place empty. A key with only a country thus gives
  // "JA;;Japan;;;;;". In the row with the value on the key's line, the next line becomes the
  // country, yet the prefix is still read as JA: a line taken as a value is also examined as a
  // key.
  const EntryCase cases[] = {
      {"no Exact property leaves field 7 empty",
       Entry("JA", String("Country", "Japan") + String("Prefix", "JA") + String("Continent", "AS") +
                       Real("Latitude", "36.40") + Real("Longitude", "-138.38")),
       {"JA;JA;Japan;AS;36.40;-138.38;;"}},
      {"true Exact",
       FullEntry("W1AW", "K", "United States", "NA", "41.7", "72.7", true),
       {"W1AW;K;United States;NA;41.7;72.7;True;"}},
      {"any other Exact value is False",
       Entry("W1AW", String("Country", "United States") + String("Prefix", "K") +
                         "\t\t<key>Exact</key>\n\t\t<string>true</string>\n"),
       {"W1AW;K;United States;;;;False;"}},
      {"only a key adds nothing", Entry("JA", ""), {}},
      {"a key and an Exact flag add nothing", Entry("JA", Exact(true)), {}},
      {"prefix to longitude empty add nothing",
       Entry("JA", String("Country", "") + String("Prefix", "") + String("Continent", "") +
                       Real("Latitude", "") + Real("Longitude", "") + Exact(false)),
       {}},
      {"a key and a country are stored",
       Entry("JA", String("Country", "Japan")),
       {"JA;;Japan;;;;;"}},
      {"&amp; is deleted from country and continent, kept in prefix",
       Entry("3B6", String("Country", "Agalega &amp; St. Brandon") + String("Prefix", "3B&amp;6") +
                        String("Continent", "A&amp;F")),
       {"3B6;3B&amp;6;Agalega  St. Brandon;AF;;;;"}},
      {"no other entity is decoded",
       Entry("X", String("Country", "A &lt;B&gt; &#38; C")),
       {"X;;A &lt;B&gt; &#38; C;;;;;"}},
      {"blanks and tabs around keys and values are dropped",
       "  \t<key>  JA </key>\t \n\t<dict>\n\t\t<key>Country</key>\n \t <string> Japan  "
       "</string> \t\n\t\t<key>Latitude</key>\n<real>\t36.40</real>  \n\t</dict>\n",
       {"JA;;Japan;;36.40;;;"}},
      {"properties are known by the start of their name",
       Entry("X", String("Countryside", "Land") + String("Prefixed", "XP") +
                      String("Continental", "EU") + Real("Lat", "1.5") + Real("LongX", "2.5")),
       {"X;XP;Land;EU;1.5;2.5;;"}},
      {"other properties are passed over",
       Entry("X", Integer("CQZone", "25") + String("Country", "Land") + Real("GMTOffset", "9.0") +
                      String("Name", "Prefix")),
       {"X;;Land;;;;;"}},
      {"order of properties does not matter",
       Entry("JA", Exact(false) + Real("Longitude", "-138.38") + Real("Latitude", "36.40") +
                       String("Continent", "AS") + String("Prefix", "JA") +
                       String("Country", "Japan")),
       {kJapan}},
      {"last of a repeated property wins",
       Entry("JA", String("Country", "Old") + String("Country", "Japan") + String("Prefix", "JA")),
       {"JA;JA;Japan;;;;;"}},
      {"a value on the key's line is not read: the next line is the value",
       Entry("JA", "\t\t<key>Country</key><string>Japan</string>\n" + String("Prefix", "JA")),
       {"JA;JA;<key>Prefix</key>;;;;;"}},
      {"record lines differing only in case: the first read stays",
       FullEntry("ja", "JA", "Japan", "AS", "36.40", "-138.38") + plist::kJapan,
       {"ja;JA;Japan;AS;36.40;-138.38;False;"}},
      {"a semicolon inside a value is stored as it is",
       Entry("X", String("Country", "A;B") + String("Prefix", "X")),
       {"X;X;A;B;;;;;"}},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.records.empty()) {  // a file that yields no entry at all is no country file
      EXPECT_EQ(ErrorOf([&] { Convert(Header() + c.entries + Footer()); }), NoEntries());
      continue;
    }
    EXPECT_EQ(Convert(Header() + c.entries + Footer()), c.records);
    // The list file must hold the same records as memory, odd values such as "A;B" included.
    EXPECT_EQ(ListFileLines(), c.records);
  }
}

TEST_F(ConvertCountryFile, StartsOnlyAfterALineBeginningWithDict) {
  // The position in the line decides, not the tag: after the indented "  <dict>" the United States
  // entry is passed over, and only the entry behind the unindented one is read.
  const std::string before = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n";
  // Everything before the first line that begins with "<dict>" is skipped, an indented one too.
  EXPECT_EQ(
      Convert(before + "  <dict>\n" + plist::kUsa + "<dict>\n" + plist::kJapan + plist::Footer()),
      (Lines{kJapan}));
  EXPECT_EQ(Convert(before + "<dict> <!-- outer -->\n" + plist::kJapan + plist::Footer()),
            (Lines{kJapan}))
      << "the line only has to begin with <dict>";
}

TEST_F(ConvertCountryFile, ReplacesWhatTheListAndTheListFileHeld) {
  Write("ctylist.txt", "OLD;\r\n");
  // The old entry in memory and the old line on disk differ from the new record, so a conversion
  // that merged instead of replacing would show here.
  data_.List().Add("OLD;OLD;Old Land;EU;1.0;1.0;False;");
  EXPECT_EQ(Convert(plist::File({plist::kJapan})), (Lines{kJapan}));
  EXPECT_EQ(Read("ctylist.txt"), std::string(kJapan) + "\r\n");
}

// A file with `entries` entries, each with every property.
std::string CountryFileWith(int entries) {
  std::string text = plist::Header();
  for (int i = 0; i < entries; ++i) {
    // Starting at 10000 keeps all keys five digits wide for up to 90000 entries, so that sorting
    // as text equals counting order and a test can work out the last key from the count.
    const std::string key = "K" + std::to_string(10000 + i);
    text += plist::FullEntry(key, key, "Land " + std::to_string(i), "EU", "1.5", "2.5");
  }
  return text + plist::Footer();
}

TEST_F(ConvertCountryFile, DumpsTheListAtEveryThousandthPass) {
  // The dump is written at the start of the pass, before its entry is read; with 999 entries
  // the closing pass is the 1000th.
  const struct {
    // With 1500 entries, pass 1000 writes the 999 entries stored so far, and pass 2000 is never
    // reached. With 2000 entries, pass 2000 writes again and replaces that dump with 1999 entries.
    int entries;
    int dumped;
  } cases[] = {{999, 999}, {1500, 999}, {2000, 1999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    Write("dat.txt", "old dump\r\n");
    EXPECT_EQ(Convert(CountryFileWith(c.entries)).size(), static_cast<std::size_t>(c.entries));
    CountryList dump(RootCollator());
    dump.LoadFromFile(PathOf("dat.txt").string());
    ASSERT_EQ(dump.Count(), c.dumped);
    // Keys count from 0, so the last of 999 dumped entries is K10998. Together with the count this
    // shows that the dump holds the first entries without a gap.
    EXPECT_EQ(ExtractField(dump.Get(c.dumped - 1), ';', 1),
              "K" + std::to_string(10000 + c.dumped - 1));
  }
}

TEST_F(ConvertCountryFile, FewerThanAThousandPassesLeaveTheDumpAlone) {
  Write("dat.txt", "old dump\r\n");
  // 998 entries and the closing pass make 999 passes, one short of a dump.
  EXPECT_EQ(Convert(CountryFileWith(998)).size(), 998U);
  EXPECT_EQ(Read("dat.txt"), "old dump\r\n");
}

// ---- Files that end early or are damaged ----

TEST_F(ConvertCountryFile, FileThatIsCutOffOrNoCountryFileChangesNothing) {
  // Holds complete entries but no closing lines, so rows built on it fail for the missing end and
  // not for a damaged entry.
  const std::string complete = plist::Header() + plist::kJapan + plist::kUsa;
  // Ends within the entry, just before its continent key, so some of its properties are already
  // read when the file stops.
  const std::string cut = plist::kHawaii.substr(0, plist::kHawaii.find("<key>Continent"));
  // An HTML error page, and a country file whose line ends are CRs alone (a CR not followed by
  // LF is dropped, so the whole file is one line).
  const std::string html =
      "<!DOCTYPE html>\n<html><head><title>503 Service Unavailable</title></head>\n"
      "<body><h1>Service Unavailable</h1></body>\n</html>\n";
  std::string crOnly = plist::File({plist::kJapan, plist::kUsa});
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  const struct {
    const char* name;
    // A std::string and not a char pointer, because the row of binary bytes contains a NUL; its s
    // suffix keeps the bytes after it.
    std::string file;
    // The message depends on how far the reading gets: no opening line, no end, or no entries. The
    // file on one line begins with "<dict>", so it passes the first check, but it has no following
    // lines to read entries from.
    std::string message;
  } cases[] = {
      {"cut inside an entry", complete + cut, CutOff()},
      {"cut inside an entry's key line", complete + "\t<key>KH", CutOff()},
      {"cut after the entry's opening line", complete + "\t<key>KH6</key>\n\t<dict>\n", CutOff()},
      {"cut after a property key, before its value",
       complete + "\t<key>KH6</key>\n\t<dict>\n\t\t<key>Country</key>\n", CutOff()},
      {"cut after a complete entry", complete, CutOff()},
      {"outer dictionary closed, no plist end", complete + "</dict>\n", CutOff()},
      {"only the outer dictionary's opening", plist::Header(), CutOff()},
      {"garbage after the opening, never closed",
       plist::Header() + "@@@@\n<<<>>>\n<key>Country\n<key>Lat\n\t\t\t\n", CutOff()},
      {"a good entry, then garbage", plist::Header() + plist::kJapan + "%%%%\n<string>\n{}\n[]\n",
       CutOff()},
      {"Ctrl-Z ends the file",
       plist::Header() + plist::kJapan + "\x1a" + plist::kUsa + plist::Footer(), CutOff()},
      {"no line beginning with <dict>",
       "<?xml version=\"1.0\"?>\n<plist>\n  <dict>\n" + plist::kJapan, NoDict()},
      {"empty file", "", NoDict()},
      {"an HTML error page", html, NoDict()},
      {"CR-only line ends", crOnly, NoDict()},
      {"binary bytes", "\x89PNG\r\n\x1b\n\x00\x01\x02<dict\xff\xfe</di"s, NoDict()},
      {"a whole file on one line",
       "<dict><key>JA</key><dict><key>Country</key><string>Japan</string></dict></dict></plist>",
       NoEntries()},
      {"JSON", "{\"JA\": {\"Country\": \"Japan\"}}\n", NoDict()},
      {"outer dictionary without entries", plist::File({}), NoEntries()},
  };
  // The list file holds other records than the list in memory, so neither can be mistaken for a
  // copy of the other in the checks below.
  const std::string listFile = std::string(kUsa) + "\r\n" + kHawaii + "\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("ctylist.txt", listFile);
    Write("cty.plist", c.file);
    // New objects for each row, so that the events compared below belong to this row alone.
    RecordingHost host;
    CountryData data(AppDir(), host, RootCollator());
    data.List().Add(kJapan);
    EXPECT_EQ(ErrorOf([&] { data.ConvertCountryFile(); }), c.message);
    EXPECT_EQ(LinesOf(data.List()), (Lines{kJapan})) << "the list in memory is kept";
    EXPECT_EQ(Read("ctylist.txt"), listFile) << "the list file is kept";
    // No wait is recorded: the pause belongs to a conversion that succeeded.
    EXPECT_EQ(host.events, (Lines{"count ", "count 1", "repaint count"}))
        << "the box shows the kept list's count again";
  }
}

// The outer "</dict>" is absent here and the file still counts as complete, while the earlier row
// with "</dict>" but no "</plist>" counts as cut off. Only "</plist>" decides.
TEST_F(ConvertCountryFile, PlistEndRightAfterAnEntryEndsTheFile) {
  // The key line of the next entry is where "</plist>" stands; the file is complete.
  EXPECT_EQ(Convert(plist::Header() + plist::kJapan + plist::kUsa + "</plist>\n"),
            (Lines{kJapan, kUsa}));
  EXPECT_EQ(ListFileLines(), (Lines{kJapan, kUsa}));
}

TEST_F(ConvertCountryFile, CutOffDumpMayStayButTheListFileIsKept) {
  Write("ctylist.txt", "OLD;\r\n");
  // Nine tenths of 1500 entries is about 1350, so the conversion gets beyond its 1000th pass and
  // writes dat.txt before it can notice the missing end.
  const std::string full = CountryFileWith(1500);
  Write("cty.plist", full.substr(0, full.size() * 9 / 10));  // a download that broke off
  EXPECT_EQ(ErrorOf([&] { data_.ConvertCountryFile(); }), CutOff());
  // The list file is written only once the whole country file has proved complete.
  EXPECT_EQ(Read("ctylist.txt"), "OLD;\r\n");
  EXPECT_TRUE(Exists("dat.txt")) << "the dump of the first 999 entries";
}

TEST_F(ConvertCountryFile, LineEndsOfEveryKindAreRead) {
  std::string crlf;
  for (const char ch : plist::File({plist::kJapan, plist::kUsa})) {
    // Puts a CR before each LF, which turns the LF text into the same text with CR LF ends.
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  EXPECT_EQ(Convert(crlf), (Lines{kJapan, kUsa}));
  std::string lonecr = plist::File({plist::kJapan});
  // A CR not followed by LF is dropped from the line.
  lonecr.replace(lonecr.find("Japan"), 5, "Ja\rpan");
  // The two halves of "Ja\rpan" join without a gap, so the record equals the normal one.
  EXPECT_EQ(Convert(lonecr), (Lines{kJapan}));
}

TEST_F(ConvertCountryFile, NulBytesAreDroppedSoTheListFileLoadsBackIdentical) {
  // The s suffix gives the literals their full length; as plain C strings they would end at the
  // first NUL and "J\0A" would be just "J". The NULs stand inside a key, inside a value and at a
  // value's end.
  const std::string file =
      plist::File({plist::FullEntry("J\0A"s, "JA", "Ja\0pan"s, "AS", "36.40", "-138.38"),
                   plist::FullEntry("ZZ", "ZZ", "Zed\0"s, "EU", "1.0", "2.0")});
  const Lines list = Convert(file);
  EXPECT_EQ(list, (Lines{kJapan, "ZZ;ZZ;Zed;EU;1.0;2.0;False;"}));
  EXPECT_EQ(ListFileLines(), list);
}

TEST_F(ConvertCountryFile, LinesUpToOneMiBAreReadWhole) {
  // The tabs and tags around a value take 19 characters, so a value of the limit less 19 fills the
  // line exactly. The line end is not counted.
  const std::size_t tags = std::string("\t\t<string></string>").size();
  const std::string longName(kMaxLineLength - tags, 'x');  // the line is 1 MiB exactly
  // The Comment property is passed over but is just as long, so the limit is tried on skipped
  // lines as well as on stored ones.
  const std::string file =
      plist::Header() + plist::kJapan +
      plist::Entry("ZZ", plist::String("Comment", std::string(kMaxLineLength - tags, 'y')) +
                             plist::String("Country", longName) + plist::String("Prefix", "ZZ")) +
      plist::kUsa + plist::Footer();
  const Lines list = Convert(file);
  ASSERT_EQ(list.size(), 3U);
  EXPECT_EQ(list[0], kJapan);
  EXPECT_EQ(list[1], kUsa);
  // The record has 11 characters besides the name, against 19 in the source line, so it stays 8
  // below the limit and can be loaded back whole.
  EXPECT_EQ(list[2], "ZZ;ZZ;" + longName + ";;;;;");
  EXPECT_EQ(ListFileLines(), list);
}

TEST_F(ConvertCountryFile, LineLongerThanOneMiBIsAnErrorNamingFileAndLine) {
  const std::string start = plist::Header() + plist::kJapan + "\t<key>ZZ</key>\n\t<dict>\n";
  // Lines are numbered from 1, so the line ends in `start` plus one give the number of the line
  // that follows it.
  const std::size_t lineNumber =
      static_cast<std::size_t>(std::count(start.begin(), start.end(), '\n')) + 1;
  const struct {
    const char* name;
    std::string file;
    std::size_t line;
  } cases[] = {
      {"with a line end",
       start + plist::String("Country", std::string(kMaxLineLength, 'x')) + "\t</dict>\n" +
           plist::Footer(),
       lineNumber + 1},  // the value line after the key line
      {"without a line end", start + std::string(8 * kMaxLineLength, '<'), lineNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("ctylist.txt", "OLD;\r\n");
    EXPECT_EQ(ErrorOf([&] { Convert(c.file); }), "Line " + std::to_string(c.line) + " of \"" +
                                                     PathOf("cty.plist").string() +
                                                     "\" is longer than 1 MiB");
    // The error comes before anything is saved, so the old list file survives.
    EXPECT_EQ(Read("ctylist.txt"), "OLD;\r\n");
  }
}

// ---- Files that cannot be read or written ----

TEST_F(ConvertCountryFile, CountryFileThatCannotBeOpenedLeavesEverythingAsItWas) {
  const std::string listFile = std::string(kUsa) + "\r\n";
  const struct {
    const char* name;
    // Tells a name that does not exist from one that exists but cannot be opened as a file; the
    // two give different messages.
    bool folderInItsPlace;
    const char* message;
  } cases[] = {
      {"missing", false, "File not found"},
      {"a folder named cty.plist", true, "File access denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what an earlier row left under this name, so the rows do not depend on their order.
    std::filesystem::remove_all(PathOf("cty.plist"));
    if (c.folderInItsPlace) MakeFolder("cty.plist");
    Write("ctylist.txt", listFile);
    RecordingHost host;
    CountryData data(AppDir(), host, RootCollator());
    // Gives the list something to lose; otherwise the count of 0 below would prove nothing.
    data.List().Add(kJapan);
    EXPECT_EQ(ErrorOf([&] { data.ConvertCountryFile(); }), c.message);
    EXPECT_EQ(data.List().Count(), 0) << "the list was cleared before the file was opened";
    // Only the blanking at the start is recorded. A file that opens but turns out unusable is
    // different: there the old list is kept and its count shown again.
    EXPECT_EQ(host.countTexts, (Lines{""}));
    EXPECT_TRUE(host.waits.empty());
    EXPECT_EQ(Read("ctylist.txt"), listFile);
  }
}

TEST_F(ConvertCountryFile, FolderPathThroughAFileFindsNoCountryFile) {
  Write("somefile", "not a folder");
  RecordingHost host;
  // The folder part of the path is an ordinary file, so opening fails for another reason than a
  // missing name, and it is still reported as not found.
  CountryData data(AppDir() + "somefile/", host, RootCollator());
  EXPECT_EQ(ErrorOf([&] { data.ConvertCountryFile(); }), "File not found");
}

TEST_F(ConvertCountryFile, ListFileThatCannotBeCreatedEndsTheConversion) {
  // A folder under the list file's name makes creating the file fail, although the country file
  // itself is good.
  MakeFolder("ctylist.txt");
  Write("cty.plist", plist::File({plist::kJapan}));
  const std::string message = ErrorOf([&] { data_.ConvertCountryFile(); });
  // Only the start is compared; the wording after the full stop is left open.
  EXPECT_TRUE(
      message.starts_with("Cannot create file \"" + PathOf("ctylist.txt").string() + "\". "))
      << message;
  EXPECT_TRUE(std::filesystem::is_directory(PathOf("ctylist.txt")));
  // Just the two names that were there before: the failed save leaves no partial file behind.
  EXPECT_EQ(FolderContent(), (Lines{"cty.plist", "ctylist.txt"}));
  EXPECT_EQ(host_.countTexts, (Lines{""})) << "no count after a failed save";
  // Saving comes before the pause and the new count, so a failed save reaches neither.
  EXPECT_TRUE(host_.waits.empty());
}

TEST_F(ConvertCountryFile, DumpThatCannotBeWrittenEndsTheConversion) {
  MakeFolder("dat.txt");
  Write("ctylist.txt", "OLD;\r\n");
  // 999 entries are the fewest that reach the 1000th pass, where the dump is written.
  Write("cty.plist", CountryFileWith(999));
  const std::string message = ErrorOf([&] { data_.ConvertCountryFile(); });
  EXPECT_TRUE(message.starts_with("Cannot create file \"" + PathOf("dat.txt").string() + "\". "))
      << message;
  // The dump comes during reading and the list file after it, so a dump that fails keeps the old
  // list file.
  EXPECT_EQ(Read("ctylist.txt"), "OLD;\r\n");
}

// ---- The sample country file shipped with the tool ----

class SampleCountryFile : public testing::WorkFolderTest {
 protected:
  // googletest builds a new fixture for each test, so every test copies and converts the sample
  // afresh and may write files without disturbing the others.
  void SetUp() override {
    WorkFolderTest::SetUp();
    std::filesystem::copy_file(std::string(CORVANE_SAMPLE_DATA) + "/cty.plist",
                               PathOf("cty.plist"));
    data_.ConvertCountryFile();
  }
  RecordingHost host_;
  CountryData data_{AppDir(), host_, RootCollator()};
};

TEST_F(SampleCountryFile, ListFileLoadsBackIdentical) {
  const CountryList& list = data_.List();
  // Stops the test here if the conversion gave little or nothing; two empty lists would pass the
  // comparison below.
  ASSERT_GT(list.Count(), 5000);
  EXPECT_EQ(host_.CountBox(), std::to_string(list.Count()));
  CountryList loaded(RootCollator());
  loaded.LoadFromFile(PathOf("ctylist.txt").string());
  EXPECT_EQ(LinesOf(loaded), LinesOf(list));

  // Saving the loaded list must give the same bytes again, which also covers line ends and order
  // that a comparison of lines could miss.
  loaded.SaveToFile(PathOf("again.txt").string());
  EXPECT_EQ(Read("again.txt"), Read("ctylist.txt"));
}

TEST_F(SampleCountryFile, EveryRecordHasSevenFieldsWithoutEntities) {
  for (const std::string& line : LinesOf(data_.List())) {
    SCOPED_TRACE(line);
    // The conversion stores a semicolon inside a value as it is, so this count also shows that no
    // value in the sample contains one and the fields can be split reliably.
    EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 7);
    EXPECT_TRUE(line.ends_with(";"));
    // Checked in the country field, where "&amp;" is deleted; the prefix field would keep it.
    EXPECT_EQ(ExtractField(line, ';', 3).find("&amp;"), std::string_view::npos);
    // A record with an empty key would end every lookup with no result.
    EXPECT_FALSE(ExtractField(line, ';', 1).empty());
  }
}

TEST_F(SampleCountryFile, LooksUpCallsignsAndPlaces) {
  const LookupResult japan = LookupCallsign(data_.List(), "JA", '.');
  // The grid follows from the position below: 138.38 + 180 = 318.38 is 15 fields of 20 degrees,
  // giving P, with 18.38 left, giving 9; 36.4 + 90 = 126.4 is 12 fields of 10 degrees, giving M,
  // with 6.4 left, giving 6.
  EXPECT_EQ(japan.Result, "Japan, Main Pfx: JA, Continent: AS, Approx Grid PM96");
  EXPECT_EQ(japan.Lat, "36.4");
  EXPECT_EQ(japan.Long, "138.38");

  // The search text is in lower case and still finds "Japan".
  EXPECT_EQ(SearchPlace(data_.List(), "japan"), "AS: Country: Japan, Main Prefix: JA");
  // The two blanks between the names are what remains when "&amp;" is deleted from between them,
  // so a caller sees them in the result too.
  EXPECT_EQ(SearchPlace(data_.List(), "trinidad"),
            "SA: Country: Trinidad  Tobago, Main Prefix: 9Y");
}

}  // namespace
}  // namespace corvane

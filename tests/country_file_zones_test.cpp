// The zones and UTC offsets read from the country file's XML, and their copy kept between runs.

#include "countrydata/country_file_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "countrydata/country_data.h"
#include "countrydata/kept_copy.h"
#include "countrydata/kept_zones.h"
#include "platform/files.h"
#include "platform/line_bound.h"
#include "test_support.h"

namespace corvane {
namespace {

using testing::ReadBytes;
using testing::WorkFolderTest;
using testing::WriteBytes;

TEST(IsUtcOffset, IsAtMostADayEitherWay) {
  EXPECT_TRUE(IsUtcOffset(0));
  EXPECT_TRUE(IsUtcOffset(24));
  EXPECT_TRUE(IsUtcOffset(-24));
  EXPECT_TRUE(IsUtcOffset(-3.5));
  EXPECT_FALSE(IsUtcOffset(24.5));
  EXPECT_FALSE(IsUtcOffset(-25));
  EXPECT_FALSE(IsUtcOffset(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(IsUtcOffset(std::numeric_limits<double>::infinity()));
}

// The checksum as its definition reads: FNV-1a's step over each whole 8-byte word, its bytes
// taken as a little-endian number, and a rotation by 23; then over each byte left.
std::uint64_t PlainChecksum(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ULL;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      word += std::uint64_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    }
    hash = std::rotl((hash ^ word) * 1099511628211ULL, 23);
  }
  for (; at < bytes.size(); ++at) {
    hash = (hash ^ static_cast<unsigned char>(bytes[at])) * 1099511628211ULL;
  }
  return hash;
}

TEST(KeptChecksum, IsItsPlainDefinitionAndTheSameOnEverySystem) {
  // Values worked out apart from this code: they hold on every system and build.
  EXPECT_EQ(KeptChecksum(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(KeptChecksum("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(KeptChecksum("corvane\n"), 0xcd5f38cd7922beafULL);
  EXPECT_EQ(KeptChecksum("corvane zones 3\nJA\t25\t45\t9\n"), 0x692933e3fc5ea87fULL);
  // Every length around the words' edges, with bytes of the upper half too.
  std::string bytes;
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(KeptChecksum(bytes), PlainChecksum(bytes));
    bytes += static_cast<char>(0x35 + 37 * i);
  }
}

TEST(KeptChecksum, ChangesWithAnyOneByte) {
  const std::string text = "corvane zones 3\nJA\t25\t45\t9\nVK9X\t29\t54\t7\n";
  const std::uint64_t good = KeptChecksum(text);
  for (std::size_t at = 0; at < text.size(); ++at) {
    for (const int bit : {0, 3, 7}) {
      std::string changed = text;
      changed[at] = static_cast<char>(changed[at] ^ (1 << bit));
      EXPECT_NE(KeptChecksum(changed), good) << at << " " << bit;
    }
  }
}

// ---- Zones from the country file ----

class ZonesOfTheCountryFile : public WorkFolderTest {};

TEST_F(ZonesOfTheCountryFile, AreReadFromEveryFormOfTheXml) {
  namespace p = testing::plist;
  // Texts in pieces (a comment, an entity, blanks), a key written twice (the first counts), a
  // value holding a dictionary and a second value of a property (the later number counts, a
  // later non-number does not), and anything after the property list, which is not read.
  Write(kCountryFileName,
        p::Header() +
            "<key> A&amp;B </key><dict><key>CQ<!-- x -->Zone</key><integer> 1<!-- y -->4 "
            "</integer><key>ITUZone</key><dict><key>ITUZone</key><integer>9</integer></dict>"
            "<key>GMTOffset</key><real>+5.5</real><key>GMTOffset</key><real>none</real></dict>"
            "<key>DUP</key><dict><key>CQZone</key><integer>1</integer><key>CQZone</key>"
            "<integer>2</integer></dict>"
            "<key>DUP</key><dict><key>CQZone</key><integer>3</integer></dict>"
            "<key>FAR</key><dict><key>GMTOffset</key><real>25</real><key>ITUZone</key>"
            "<integer>-7</integer></dict>" +
            p::Footer() + "<not-read>");
  const CountryFileZones zones = ReadCountryFileZones(PathOf(kCountryFileName).string());
  ASSERT_EQ(zones.Problem, "");
  ASSERT_EQ(zones.ByKey.size(), 3U);
  const EntryZones& ab = zones.ByKey.at("A&B");
  EXPECT_EQ(ab.CqZone, 14);
  EXPECT_FALSE(ab.ItuZone.has_value());
  EXPECT_EQ(ab.UtcOffset, 5.5);
  EXPECT_EQ(zones.ByKey.at("DUP").CqZone, 2);
  EXPECT_FALSE(zones.ByKey.at("FAR").UtcOffset.has_value());
  EXPECT_EQ(zones.ByKey.at("FAR").ItuZone, -7);
}

TEST_F(ZonesOfTheCountryFile, AFileThatIsNoPropertyListGivesNone) {
  namespace p = testing::plist;
  const std::string path = PathOf(kCountryFileName).string();
  for (const std::string& text :
       {std::string("<?xml version=\"1.0\"?><dict><key>JA</key><dict/></dict>"),
        p::Header() + "<key>J<b/>A</key><dict/>" + p::Footer(), std::string(""),
        std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"></plist>")}) {
    SCOPED_TRACE(text);
    Write(kCountryFileName, text);
    const CountryFileZones zones = ReadCountryFileZones(path);
    EXPECT_TRUE(zones.ByKey.empty());
    EXPECT_TRUE(zones.Problem.starts_with("Cannot read zones from \"" + path + "\". "))
        << zones.Problem;
  }
}

TEST_F(ZonesOfTheCountryFile, SaysWhereAFileStopsBeingAPropertyList) {
  namespace p = testing::plist;
  const std::string path = PathOf(kCountryFileName).string();
  const struct {
    const char* name;
    std::string file;
    std::string problem;  // after "Cannot read zones from "<path>". "
  } cases[] = {
      {"another root element", "<?xml version=\"1.0\"?>\n<dict><key>JA</key><dict/></dict>",
       "No property list dictionary (line 2)"},
      {"no dictionary", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n</plist>",
       "No property list dictionary (line 3)"},
      {"an element inside an entry's key", p::Header() + "<key>J<b/>A</key><dict/>" + p::Footer(),
       "Expected character data. (line 5)"},
      {"an element inside a property's name",
       p::Header() + "<key>JA</key>\n<dict><key>CQ<b>x</b>Zone</key></dict>" + p::Footer(),
       "Expected character data. (line 6)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(kCountryFileName, c.file);
    const CountryFileZones zones = ReadCountryFileZones(path);
    EXPECT_TRUE(zones.ByKey.empty());
    EXPECT_EQ(zones.Problem, "Cannot read zones from \"" + path + "\". " + c.problem);
  }
}

TEST_F(ZonesOfTheCountryFile, AMissingOrBrokenFileGivesNoneAndSaysWhy) {
  const std::string path = PathOf(kCountryFileName).string();
  CountryFileZones zones = ReadCountryFileZones(path);
  EXPECT_TRUE(zones.ByKey.empty());
#ifdef _WIN32  // the system's own text for a missing file: FormatMessage's there
  EXPECT_TRUE(zones.Problem.starts_with("Cannot read zones from \"" + path + "\". "))
      << zones.Problem;
#else
  EXPECT_EQ(zones.Problem, "Cannot read zones from \"" + path + "\". No such file or directory");
#endif

  namespace p = testing::plist;
  std::string cut = p::File({p::FullEntry("JA", "JA", "Japan", "AS", "36.4", "-138.38")});
  cut.resize(cut.size() - 20);
  Write(kCountryFileName, cut);
  zones = ReadCountryFileZones(path);
  EXPECT_TRUE(zones.ByKey.empty());
  EXPECT_TRUE(zones.Problem.starts_with("Cannot read zones from \"" + path + "\". "))
      << zones.Problem;

  Write(kCountryFileName, "not xml at all");
  EXPECT_NE(ReadCountryFileZones(path).Problem, "");
}

TEST_F(ZonesOfTheCountryFile, ALineOrTextLongerThanOneMiBIsRefusedNotHeld) {
  namespace p = testing::plist;
  const std::string path = PathOf(kCountryFileName).string();
  const std::string start =
      p::Header() + p::Entry("JA", p::Integer("CQZone", "25")) + "\t<key>ZZ</key>\n\t<dict>\n";
  const std::size_t lineNumber =
      static_cast<std::size_t>(std::count(start.begin(), start.end(), '\n')) + 1;
  // A line of `length` bytes of short properties of ZZ that no column needs. (Under Wine,
  // XmlLite takes many minutes over a single text of 1 MiB, so no text here is long.)
  auto lineOf = [](std::size_t length) {
    const std::string property = "<key>Note</key><string>y</string>";
    std::string line;
    while (line.size() + property.size() <= length) line += property;
    return line.append(length - line.size(), ' ');
  };
  auto withLine = [&](std::size_t length) {
    return start + lineOf(length) + "\n\t</dict>\n" + p::Footer();
  };
  // A key whose text grows past 1 MiB in short lines.
  std::string keyText;
  while (keyText.size() <= platform::kMaxLineLength + 1024) keyText += "xxxxxxxxxxxxxxx\n";
  const std::string longKey =
      start + "<key>" + keyText + "</key><dict/>\n\t</dict>\n" + p::Footer();
  const struct {
    const char* name;
    std::string file;
    std::string problem;  // what Problem holds after "Cannot read zones from "<path>". "
  } cases[] = {
      {"a line of 1 MiB", withLine(platform::kMaxLineLength), ""},
      {"a longer line", withLine(platform::kMaxLineLength + 1),
       "Line " + std::to_string(lineNumber) + " is longer than 1 MiB"},
      {"a longer line without a line end", start + lineOf(8 * platform::kMaxLineLength),
       "Line " + std::to_string(lineNumber) + " is longer than 1 MiB"},
      {"a longer key", longKey, "longer than 1 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(kCountryFileName, c.file);
    const CountryFileZones zones = ReadCountryFileZones(path);
    if (c.problem.empty()) {
      EXPECT_EQ(zones.Problem, "");
      EXPECT_EQ(zones.ByKey.at("JA").CqZone, 25);
    } else {
      EXPECT_TRUE(zones.ByKey.empty());
      const std::string context = "Cannot read zones from \"" + path + "\". ";
      EXPECT_TRUE(zones.Problem.starts_with(context)) << zones.Problem;
      EXPECT_NE(zones.Problem.find(c.problem, context.size()), std::string::npos) << zones.Problem;
    }
  }
}

// ---- Zones kept between runs ----

class KeptZones : public WorkFolderTest {
 protected:
  KeptZones() {
    MakeFolder("cache");
    Write(kCountryFileName, testing::plist::File({JapanWithZone("25")}));
  }
  static std::string JapanWithZone(const std::string& cqZone) {
    namespace p = testing::plist;
    return p::Entry("JA", p::String("Country", "Japan") + p::Integer("CQZone", cqZone) +
                              p::Integer("ITUZone", "45") + p::Real("GMTOffset", "-3.5"));
  }
  std::string Plist() const { return PathOf(kCountryFileName).string(); }
  std::string Cache() const { return AppDir() + "cache" + (AppDir().back()); }
  CountryFileZones Kept() { return ReadCountryFileZonesKept(Plist(), Cache()); }
  // The one kept copy in the cache folder.
  std::filesystem::path KeptCopy() const {
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(PathOf("cache"))) {
      copies.push_back(entry.path());
    }
    EXPECT_EQ(copies.size(), 1U);
    return copies.empty() ? std::filesystem::path() : copies.front();
  }
};

TEST_F(KeptZones, ASecondRunReadsTheKeptCopy) {
  const CountryFileZones first = Kept();
  ASSERT_EQ(first.Problem, "");
  EXPECT_EQ(first.ByKey.at("JA").CqZone, 25);
  EXPECT_EQ(first.ByKey.at("JA").UtcOffset, -3.5);
  const std::filesystem::path copy = KeptCopy();
  ASSERT_NE(ReadBytes(copy).find("\nJA\t25\t45\t-3.5\n"), std::string::npos);
  // A copy that is read past is written anew (see ADamagedCopyIsReadPastAndWrittenAnew), as a
  // new file in its place: the same file, unchanged, shows that the second run used it.
  const std::optional<platform::FileIdentity> written = platform::IdentityOf(copy.string());
  ASSERT_TRUE(written.has_value());
  const CountryFileZones second = Kept();
  EXPECT_EQ(second.Problem, "");
  EXPECT_EQ(second.ByKey.at("JA").CqZone, 25);
  EXPECT_EQ(second.ByKey.at("JA").ItuZone, 45);
  EXPECT_EQ(second.ByKey.at("JA").UtcOffset, -3.5);
  const std::optional<platform::FileIdentity> read = platform::IdentityOf(copy.string());
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Version, written->Version);
}

TEST_F(KeptZones, AnEditedCopyIsReadPast) {
  ASSERT_EQ(Kept().ByKey.at("JA").CqZone, 25);
  const std::filesystem::path copy = KeptCopy();
  const std::string good = ReadBytes(copy);
  // A value changed by hand, the lines and their count as they were.
  std::string edited = good;
  edited.replace(edited.find("\nJA\t25\t"), 7, "\nJA\t26\t");
  WriteBytes(copy, edited);
  EXPECT_EQ(Kept().ByKey.at("JA").CqZone, 25);
  EXPECT_EQ(ReadBytes(copy), good);
}

TEST_F(KeptZones, ACountryFileThatChangedIsReadAgain) {
  ASSERT_EQ(Kept().ByKey.at("JA").CqZone, 25);
  // The same size, so only its times and number tell the new file from the old.
  const std::string before = Read(kCountryFileName);
  Write(kCountryFileName, testing::plist::File({JapanWithZone("27")}));
  ASSERT_EQ(Read(kCountryFileName).size(), before.size());
  EXPECT_EQ(Kept().ByKey.at("JA").CqZone, 27);
  // And the copy now names the new file: a third run reads it, not the old zones.
  EXPECT_NE(ReadBytes(KeptCopy()).find("JA\t27\t"), std::string::npos);
  EXPECT_EQ(Kept().ByKey.at("JA").CqZone, 27);
}

TEST_F(KeptZones, ACountryFileRewrittenInPlaceWithItsTimeSetBackIsReadAgain) {
  // A time in whole seconds, which every way of setting a file's time keeps exactly.
  const auto before = std::filesystem::last_write_time(PathOf(kCountryFileName));
  const auto written = std::filesystem::file_time_type(
      std::chrono::floor<std::chrono::seconds>(before.time_since_epoch()) - std::chrono::hours(1));
  std::filesystem::last_write_time(PathOf(kCountryFileName), written);
  ASSERT_EQ(Kept().ByKey.at("JA").CqZone, 25);
  // The same file (same number), the same size, and the time of the old content.
  std::string text = Read(kCountryFileName);
  text.replace(text.find(">25<"), 4, ">27<");
  {
    std::fstream file(PathOf(kCountryFileName), std::ios::in | std::ios::out | std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  std::filesystem::last_write_time(PathOf(kCountryFileName), written);
  ASSERT_EQ(Read(kCountryFileName), text);
  EXPECT_EQ(Kept().ByKey.at("JA").CqZone, 27);
}

TEST_F(KeptZones, ADamagedCopyIsReadPastAndWrittenAnew) {
  ASSERT_EQ(Kept().Problem, "");
  const std::filesystem::path copy = KeptCopy();
  const std::string good = ReadBytes(copy);
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string damaged[] = {
      good.substr(0, good.find("end ")),  // written in part
      good.substr(0, good.size() - 1),    // the last line cut
      replaced("end 1", "end 2"),         // a line lost
      replaced("JA\t25", "JA\t2x"),       // no number
      replaced("\t-3.5", "\t-3.5\t1"),    // a field too many
      replaced("\t-3.5", "\tnan"),        // an offset the XML reader cannot give
      replaced("\t-3.5", "\t-24.5"),
      replaced("corvane zones 3", "corvane zones 2"),
      good + "JA\t1\t1\t1\n",  // after the end
      "",
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    WriteBytes(copy, text);
    const CountryFileZones zones = Kept();
    EXPECT_EQ(zones.Problem, "");
    EXPECT_EQ(zones.ByKey.at("JA").CqZone, 25);
    EXPECT_EQ(ReadBytes(copy), good);
  }
}

TEST_F(KeptZones, WithoutACacheFolderTheFileIsReadEachTime) {
  // A file where the folder should be: nothing can be kept, and the zones are still right.
  Write("blocked", "a file");
  const std::string blocked = PathOf("blocked").string() + AppDir().back();
  for (const std::string& folder : {blocked + "cache" + AppDir().back(), std::string()}) {
    const CountryFileZones zones = ReadCountryFileZonesKept(Plist(), folder);
    EXPECT_EQ(zones.Problem, "");
    EXPECT_EQ(zones.ByKey.at("JA").CqZone, 25);
  }
  EXPECT_EQ(Read("blocked"), "a file");
  EXPECT_TRUE(std::filesystem::is_empty(PathOf("cache")));
}

TEST_F(KeptZones, AMissingOrBrokenCountryFileIsSaidAsBeforeAndNothingIsKept) {
  Write(kCountryFileName, "not xml at all");
  EXPECT_EQ(Kept().Problem, ReadCountryFileZones(Plist()).Problem);
  EXPECT_NE(Kept().Problem, "");
  std::filesystem::remove(PathOf(kCountryFileName));
  EXPECT_EQ(Kept().Problem, ReadCountryFileZones(Plist()).Problem);
  EXPECT_TRUE(std::filesystem::is_empty(PathOf("cache")));
}

TEST_F(KeptZones, CopiesOfCountryFilesThatAreGoneAreRemovedWhenACopyIsWritten) {
  // A second working folder whose country file is kept, then deleted.
  MakeFolder("other");
  const std::string other = (PathOf("other") / kCountryFileName).string();
  WriteBytes(other, testing::plist::File({JapanWithZone("30")}));
  ASSERT_EQ(ReadCountryFileZonesKept(other, Cache()).ByKey.at("JA").CqZone, 30);
  ASSERT_EQ(Kept().ByKey.at("JA").CqZone, 25);
  ASSERT_EQ(platform::NamesIn(Cache()).size(), 2U);
  // Files in the cache folder that are no copy, or no copy of this kind, stay.
  Write("cache/zones-0000000000000000.txt", "corvane zones 1\n" + other + "\n");
  Write("cache/notes.txt", "corvane zones 3\n" + other + "\n");
  std::filesystem::remove(other);

  // Reading a kept copy writes nothing and removes nothing.
  EXPECT_EQ(Kept().ByKey.at("JA").CqZone, 25);
  EXPECT_EQ(platform::NamesIn(Cache()).size(), 4U);
  // Writing one does: the copy of the file that is gone is removed, the rest stays.
  Write(kCountryFileName, testing::plist::File({JapanWithZone("26")}));
  EXPECT_EQ(Kept().ByKey.at("JA").CqZone, 26);
  std::vector<std::string> names = platform::NamesIn(Cache());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 3U);
  EXPECT_EQ(names[0], "notes.txt");
  EXPECT_EQ(names[1], "zones-0000000000000000.txt");
  EXPECT_NE(ReadBytes(PathOf("cache") / names[2]).find("\nJA\t26\t45\t-3.5\n"), std::string::npos);
}

TEST_F(KeptZones, ACopyLargerThanTheBoundIsNotWritten) {
  namespace p = testing::plist;
  // 17 keys of nearly 1 MiB each make a copy of 17 MB; the bound is 16 MiB.
  std::vector<std::string> entries{JapanWithZone("25")};
  for (char c = 'A'; c < 'A' + 17; ++c) {
    entries.push_back(p::Entry(std::string(1000000, c), p::Integer("CQZone", "1")));
  }
  std::string file = p::Header();
  for (const std::string& entry : entries) file += entry;
  Write(kCountryFileName, file + p::Footer());
  const CountryFileZones zones = Kept();
  EXPECT_EQ(zones.Problem, "");
  EXPECT_EQ(zones.ByKey.size(), 18U);
  EXPECT_EQ(zones.ByKey.at("JA").CqZone, 25);
  EXPECT_TRUE(std::filesystem::is_empty(PathOf("cache")));
}

TEST_F(KeptZones, AMissingCacheFolderIsMade) {
  const std::string folder = AppDir() + "new" + AppDir().back() + "cache" + AppDir().back();
  EXPECT_EQ(ReadCountryFileZonesKept(Plist(), folder).ByKey.at("JA").CqZone, 25);
  EXPECT_FALSE(std::filesystem::is_empty(PathOf("new") / "cache"));
}

}  // namespace
}  // namespace corvane

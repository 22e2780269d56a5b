// Club Log's country data: the reader, the dated matcher and the copy kept between runs.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "clublog/clublog_file.h"
#include "clublog/clublog_matcher.h"
#include "clublog_fixture.h"
#include "platform/files.h"
#include "test_support.h"

namespace corvane {
namespace {

using clublog::ClubLogData;

// Turns a date of a test table into seconds since 1970. A date that does not parse is reported as
// a failure, and the test goes on with 0, the start of 1970.
clublog::Time At(const char* when) {
  const std::optional<clublog::Time> time = clublog::ParseWhen(when);
  EXPECT_TRUE(time.has_value()) << when;
  return time.value_or(0);
}

class ClubLogFile : public testing::WorkFolderTest {
 protected:
  std::string Path(const char* name = "cty.xml") const { return PathOf(name).string(); }
  // Takes the separator from the end of AppDir's path, so the folder's path ends in the system's
  // own separator.
  std::string Cache() const { return AppDir() + "cache" + AppDir().back(); }
  // Overwrites cty.xml on each call, so one test can read several variants in turn.
  ClubLogData ReadWritten(const std::string& xml) {
    Write("cty.xml", xml);
    return clublog::ReadClubLogFile(Path(), Cache());
  }
};

// ---- Times ----

TEST(ClubLogTimes, FileTimesCarryTheirOffset) {
  // 1976-01-01 is 2191 days after 1970-01-01, six years with one leap day, and 2191 * 86400 =
  // 189302400. The offset is subtracted: 19:00 at -0500 is midnight UTC. Fractions of a second are
  // dropped. The result is optional because -1 is a real time, one second before 1970.
  const struct {
    const char* text;
    std::optional<clublog::Time> expected;
  } cases[] = {
      {"1976-01-01T00:00:00+00:00", 189302400},
      {"1976-01-01T00:00:00Z", 189302400},
      {"1976-01-01T01:00:00+01:00", 189302400},
      {"1975-12-31T19:00:00-0500", 189302400},
      {"1976-01-01T00:00:00.250+00:00", 189302400},
      {"1969-12-31T23:59:59+00:00", -1},
      {"1976-01-01", std::nullopt},           // no time
      {"1976-01-01T00:00:00", std::nullopt},  // no offset
      {"1976-02-30T00:00:00Z", std::nullopt},
      {"1976-01-01T24:00:00Z", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(clublog::ParseFileTime(c.text), c.expected);
  }
}

TEST(ClubLogTimes, TheOperatorsFormsAreUtc) {
  // A date alone means its midnight here, while the file's form above refuses it. Month and day
  // need two digits, and a time needs at least its minutes.
  const struct {
    const char* text;
    std::optional<clublog::Time> expected;
  } cases[] = {
      {"1976-01-01", 189302400},
      {"19760101", 189302400},
      {"1976-01-01T00:01", 189302460},
      {"1976-01-01T00:01:02", 189302462},
      {"1976-01-01T00:01:02Z", 189302462},
      {"1976-1-1", std::nullopt},
      {"1976-01-01 00:01", std::nullopt},
      {"1976-01-01T00", std::nullopt},
      {"19761301", std::nullopt},
      {"now", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(clublog::ParseWhen(c.text), c.expected);
  }
  // The time has four digits or six: 0001 adds 60 seconds and 000102 adds 62. A single digit gives
  // nothing.
  EXPECT_EQ(clublog::QsoTime("19760101", "0001"), 189302460);
  EXPECT_EQ(clublog::QsoTime("19760101", "000102"), 189302462);
  EXPECT_EQ(clublog::QsoTime("19760101", "1"), std::nullopt);
  EXPECT_EQ(clublog::FormatTime(189302462), "1976-01-01T00:01:02Z");
  EXPECT_EQ(clublog::FormatTime(-1), "1969-12-31T23:59:59Z");
}

// ---- The dated matcher ----

struct DatedCase {
  const char* call;
  const char* when;
  ResolutionStatus outcome;
  // This and the two fields below are compared only for a resolved call; the rows with another
  // outcome leave them at 0, empty and nullopt.
  int adif;
  const char* name;
  std::optional<int> cqZone;
};

TEST_F(ClubLogFile, AnswersEachCallByItsDate) {
  const ClubLogData data = ReadWritten(testing::kClubLogFile);
  ASSERT_EQ(data.Problem, "");
  EXPECT_EQ(data.Date, "2024-07-01T10:00:00+00:00");
  const clublog::Matcher matcher(data);
  // A date without a time is its midnight, and both ends of a period belong to it. GB6WW's
  // exception ends on 30 June at 23:59:59, so 1 July falls to the prefix G. K1ABC's zone starts at
  // the very midnight of 2000-01-01 and holds from then on. In VK9/K1ABC and K1ABC/VK9 the part
  // VK9 decides, whichever side it is on.
  const DatedCase cases[] = {
      // VK9: Papua Territory until its end, then nothing of its own (Australia's VK) until
      // Norfolk Island's VK9 starts.
      {"VK9AB", "1975-06-01", ResolutionStatus::Resolved, 198, "PAPUA TERRITORY", 28},
      {"VK9AB", "1975-12-01", ResolutionStatus::Resolved, 150, "AUSTRALIA", 30},
      {"VK9AB", "1976-06-01", ResolutionStatus::Resolved, 189, "NORFOLK ISLAND", 32},
      // An exception inside and outside its weeks.
      {"GB6WW", "2024-06-15T12:00", ResolutionStatus::Resolved, 294, "WALES", 14},
      {"GB6WW", "2024-07-01", ResolutionStatus::Resolved, 223, "ENGLAND", 14},
      {"GB6WW/P", "2024-06-15", ResolutionStatus::Resolved, 294, "WALES", 14},
      // An exception without zone or name takes its entity's.
      {"KC6MM", "1990-10-12", ResolutionStatus::Resolved, 22, "PALAU", 27},
      {"KC6MM", "1990-11-01", ResolutionStatus::Resolved, 291, "UNITED STATES OF AMERICA", 5},
      // An invalid operation, only within its dates.
      {"T88XX", "2020-05-01", ResolutionStatus::InvalidOperation, 0, "", std::nullopt},
      {"T88XX", "2021-05-01", ResolutionStatus::Resolved, 22, "PALAU", 27},
      // A zone exception from its start on.
      {"K1ABC", "1999-12-31", ResolutionStatus::Resolved, 291, "UNITED STATES OF AMERICA", 5},
      {"K1ABC", "2000-01-01", ResolutionStatus::Resolved, 291, "UNITED STATES OF AMERICA", 4},
      {"K1ABC/P", "2005-01-01", ResolutionStatus::Resolved, 291, "UNITED STATES OF AMERICA", 4},
      // A deleted entity while it existed; after, the longest prefix of an entity then alive.
      {"KZ5AA", "1978-01-01", ResolutionStatus::Resolved, 44, "CANAL ZONE", 7},
      {"KZ5AA", "1985-01-01", ResolutionStatus::Resolved, 291, "UNITED STATES OF AMERICA", 5},
      // At sea, in the air; compound calls; nothing.
      {"K1ABC/MM", "2024-01-01", ResolutionStatus::MaritimeMobile, 0, "", std::nullopt},
      {"G4XYZ/AM", "2024-01-01", ResolutionStatus::AeronauticalMobile, 0, "", std::nullopt},
      {"VK9/K1ABC", "1980-01-01", ResolutionStatus::Resolved, 189, "NORFOLK ISLAND", 32},
      {"K1ABC/VK9", "1975-01-01", ResolutionStatus::Resolved, 198, "PAPUA TERRITORY", 28},
      {"ZZ1ZZ", "2024-01-01", ResolutionStatus::NotResolvable, 0, "", std::nullopt},
  };
  for (const DatedCase& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.when);
    const clublog::Answer answer = matcher.Match(c.call, At(c.when));
    // Ends the test on a wrong outcome, before the fields of an answer that has no entity are
    // read.
    ASSERT_EQ(answer.What, c.outcome);
    if (c.outcome != ResolutionStatus::Resolved) continue;
    EXPECT_EQ(answer.Adif(), c.adif);
    EXPECT_EQ(answer.Name(), c.name);
    EXPECT_EQ(answer.CqZone(), c.cqZone);
  }
  // Positions east positive, as the file writes them.
  const clublog::Answer usa = matcher.Match("K1AW", At("2024-01-01"));
  ASSERT_EQ(usa.What, ResolutionStatus::Resolved);
  // Exact comparison works here, since -91 and 40 have exact binary values.
  EXPECT_EQ(usa.Long(), -91.0);
  EXPECT_EQ(usa.Lat(), 40.0);
  EXPECT_EQ(usa.Continent(), "NA");
  EXPECT_EQ(usa.Prefix(), "K");
}

// ---- The reader's errors ----

TEST_F(ClubLogFile, ABrokenFileGivesNothingAndSaysWhereAndWhy) {
  const std::string good = testing::kClubLogFile;
  std::string badDate = good;
  // The 25 is the length of the time that is replaced. What is left, 1990-10-01, is a form that
  // ParseWhen accepts, but the file's times need a clock time and an offset. If the fixture lost
  // this text, find would give npos and replace would throw.
  badDate.replace(badDate.find("1990-10-01T00:00:00+00:00"), 25, "1990-10-01");
  std::string badZone = good;
  badZone.replace(badZone.find("<zone>4</zone>"), 14, "<zone>four</zone>");
  std::string noCall = good;
  noCall.replace(noCall.find("<call>T8</call>"), 15, "");
  // The XML reader's own words differ between systems (Expat's here, XmlLite's on Windows);
  // the line does not.
#ifdef _WIN32
  const std::string cut = "XML error 0xC00CEE24 (line 33)";
  const std::string notXml = "It is no Club Log file (line 1)";
#else
  // The cut falls 30 characters after the start of <prefixes>, inside the tag of the first record
  // on the next line, so the parser meets the end of the text in an open tag.
  const std::string cut = "unclosed token (line 33)";
  const std::string notXml = "syntax error (line 1)";
#endif
  const struct {
    const char* name;
    std::string xml;
    std::string expected;  // after "Cannot read Club Log's data from "<path>". "
  } cases[] = {
      {"cut", good.substr(0, good.find("<prefixes>") + 30), cut},
      {"not XML", "cty.dat is text\n", notXml},
      {"another root", "<?xml version=\"1.0\"?>\n<plist><dict/></plist>\n",
       "It is no Club Log file: its root element is <plist>, not <clublog> (line 2)"},
      {"bad date", badDate,
       "<start> '1990-10-01' is no ISO 8601 date and time with its offset (line 30)"},
      {"bad zone", badZone, "<zone> 'four' is no whole number (line 56)"},
      {"no call", noCall, "<prefix> without <call> (line 48)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ClubLogData data = ReadWritten(c.xml);
    EXPECT_EQ(data.Problem, "Cannot read Club Log's data from \"" + Path() + "\". " + c.expected);
    // The cut text has all entities and exceptions before the break, so empty lists show that what
    // was read up to the error is thrown away.
    EXPECT_TRUE(data.Prefixes.empty() && data.Entities.empty() && data.Exceptions.empty());
  }
}

TEST_F(ClubLogFile, AMissingFileOrAFolderIsNoData) {
  // In the system's words, which differ between systems.
  const std::string start = "Cannot read Club Log's data from \"" + Path() + "\". ";
  // A longer text than the fixed start means that some reason follows it.
  EXPECT_GT(clublog::ReadClubLogFile(Path(), Cache()).Problem.size(), start.size());
  // Puts a folder where the file is expected; its name exists, but it cannot be read as a file.
  MakeFolder("cty.xml");
  const ClubLogData folder = clublog::ReadClubLogFile(Path(), Cache());
  EXPECT_TRUE(folder.Problem.starts_with(start) && folder.Problem.size() > start.size());
}

// ---- The compressed file ----

TEST_F(ClubLogFile, TheCompressedFileReadsAsThePlainOneAndLeavesNothingBehind) {
  const std::string packed = testing::Gzipped(testing::kClubLogFile);
  Write("cty.xml.gz", packed);
  const ClubLogData data = clublog::ReadClubLogFile(Path("cty.xml.gz"), Cache());
  ASSERT_EQ(data.Problem, "");
  EXPECT_EQ(data.Prefixes.size(), 7U);
  EXPECT_EQ(data.ZoneExceptions.size(), 1U);
  // is_empty throws for a path that does not exist, so this also needs the cache folder to be
  // there after the read.
  EXPECT_TRUE(std::filesystem::is_empty(PathOf("cache")));

  // Half of the packed bytes still begin with a good gzip header, so that fault shows only when
  // the data runs out. The plain XML under the packed name is refused at its header and not read
  // as plain text.
  const struct {
    const char* name;
    std::string bytes;
    const char* expected;
  } broken[] = {
      {"cut", packed.substr(0, packed.size() / 2), "The compressed file is cut short"},
      {"not gzip", testing::kClubLogFile, "It is no gzip file: incorrect header check"},
  };
  for (const auto& c : broken) {
    SCOPED_TRACE(c.name);
    Write("cty.xml.gz", c.bytes);
    EXPECT_EQ(clublog::ReadClubLogFile(Path("cty.xml.gz"), Cache()).Problem,
              "Cannot read Club Log's data from \"" + Path("cty.xml.gz") + "\". " + c.expected);
  }
}

TEST_F(ClubLogFile, TheUnpackedCopyIsATemporaryThatNoRunLeavesBehind) {
  // One that a killed run left is removed by the next; a failing read leaves none.
  MakeFolder("cache");
  const std::filesystem::path left = PathOf("cache") / "clublog-unpacked.xml.tmp-0123456789";
  testing::WriteBytes(left, "<clublog>");
  // Dated an hour back, so the test says nothing about a temporary file that was written a moment
  // ago.
  std::filesystem::last_write_time(left,
                                   std::filesystem::last_write_time(left) - std::chrono::hours(1));
  const std::string packed = testing::Gzipped(testing::kClubLogFile);
  // The whole file comes first and meets the old temporary; the cut one then starts from an empty
  // folder, so anything found after it is its own.
  for (const std::string& bytes : {packed, packed.substr(0, packed.size() / 2)}) {
    Write("cty.xml.gz", bytes);
    clublog::ReadClubLogFile(Path("cty.xml.gz"), Cache());
    EXPECT_TRUE(std::filesystem::is_empty(PathOf("cache")));
  }
}

// ---- The kept copy ----

class KeptClubLog : public ClubLogFile {
 protected:
  // Runs before SetUp, so the work folder has to exist once the base class is constructed.
  KeptClubLog() {
    MakeFolder("cache");
    Write("cty.xml", testing::kClubLogFile);
  }
  ClubLogData Kept() { return clublog::ReadClubLogFileKept(Path(), Cache()); }
  // Finds the copy by listing the folder, so the tests do not depend on its name. A second file,
  // such as a temporary left behind, fails the count; with no file the path is empty.
  std::filesystem::path KeptCopy() const {
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(PathOf("cache"))) {
      copies.push_back(entry.path());
    }
    EXPECT_EQ(copies.size(), 1U);
    return copies.empty() ? std::filesystem::path() : copies.front();
  }
  // What the matcher answers for a few dated calls, as one text.
  static std::string Answers(const ClubLogData& data) {
    // Compares two sets of data by what they answer, not field by field. The calls touch a dated
    // prefix, an exception, an invalid operation, a zone exception and a deleted entity.
    const clublog::Matcher matcher(data);
    std::string out;
    // The first element spells out std::pair, and the bare braces after it take its type.
    for (const auto& [call, when] : {std::pair{"VK9AB", "1975-06-01"},
                                     {"VK9AB", "1976-06-01"},
                                     {"GB6WW", "2024-06-02"},
                                     {"T88XX", "2020-02-02"},
                                     {"K1ABC", "2001-01-01"},
                                     {"KZ5AA", "1985-01-01"}}) {
      const clublog::Answer answer = matcher.Match(call, At(when));
      out += std::string(StatusText(answer.What));
      if (answer.What == ResolutionStatus::Resolved) {
        // Only a resolved answer has an entity to print. A missing zone is written as -1 so that
        // it still shows in the text.
        out += " " + std::to_string(answer.Adif()) + " " + std::string(answer.Name()) + " " +
               std::to_string(answer.CqZone().value_or(-1));
      }
      out += "\n";
    }
    return out;
  }
};

TEST_F(KeptClubLog, ASecondRunAnswersTheSameFromTheCopy) {
  const ClubLogData first = Kept();
  ASSERT_EQ(first.Problem, "");
  const std::filesystem::path copy = KeptCopy();
  // Taken before the second run, so that a rewritten copy can be told from an untouched one.
  const std::optional<platform::FileIdentity> written = platform::IdentityOf(copy.string());
  ASSERT_TRUE(written.has_value());
  // The copy is used even when the file itself can no longer be parsed... as long as it is the
  // same file: here, the same identity, so the second run did not read the XML.
  const ClubLogData second = Kept();
  EXPECT_EQ(second.Problem, "");
  EXPECT_EQ(second.Date, first.Date);
  EXPECT_EQ(Answers(second), Answers(first));
  // The same version means that the second run did not write the copy again.
  EXPECT_EQ(platform::IdentityOf(copy.string())->Version, written->Version);
  EXPECT_LT(std::filesystem::file_size(copy), std::string(testing::kClubLogFile).size());
}

TEST_F(KeptClubLog, AnEditedOrCutCopyIsReadPastAndWrittenAnew) {
  ASSERT_EQ(Kept().Problem, "");
  const std::filesystem::path copy = KeptCopy();
  const std::string good = testing::ReadBytes(copy);
  std::string edited = good;
  // The edit keeps the length, and 199 is as well formed as 198, so neither the size nor the
  // number's form gives it away.
  edited.replace(edited.find("\t198\tPAPUA"), 10, "\t199\tPAPUA");
  for (const std::string& bad : {edited, good.substr(0, good.size() - 10)}) {
    testing::WriteBytes(copy, bad);
    // Kept runs first and has to pass over the bad copy; the direct read of the XML gives the
    // answers to compare with.
    EXPECT_EQ(Answers(Kept()), Answers(clublog::ReadClubLogFile(Path(), Cache())));
    // Byte for byte the same as the first copy, so equal data has to be written in the same form
    // each time.
    EXPECT_EQ(testing::ReadBytes(copy), good);
  }
}

TEST_F(KeptClubLog, AChangedFileIsReadAgain) {
  ASSERT_EQ(Kept().Problem, "");
  std::string changed = testing::kClubLogFile;
  // The new zone has the same length, so the size of cty.xml stays as it was and cannot be what
  // reveals the change.
  changed.replace(changed.find("<zone>4</zone>"), 14, "<zone>3</zone>");
  Write("cty.xml", changed);
  const ClubLogData data = Kept();
  const clublog::Matcher matcher(data);
  // The zone 3 comes from the changed zone exception, which applies from 2000 on; an answer from
  // the old copy would be 4.
  EXPECT_EQ(matcher.Match("K1ABC", At("2001-01-01")).CqZone(), 3);
}

}  // namespace
}  // namespace corvane

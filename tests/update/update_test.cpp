// The update against a real HTTP server on 127.0.0.1 (tests/update/serve.py starts it, runs
// these tests and stops it): each kind of answer a server gives, and what the folder holds
// afterwards, byte for byte.

#include "update/update.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_process.h"
#include "countrydata/country_data.h"
#include "platform/files.h"
#include "test_support.h"

namespace corvane::testing {

namespace {

// Runs the country file and Club Log updates, through the library and then through the command
// line, and judges them by the bytes left in a working folder. The fixture first converts an old
// country file, so a test starts with a list both on disk and in data_. UpdateFrom then runs an
// update on the shared data_, options_ and host_. Failure tests compare a Snapshot from before
// with one from after; success tests compare with the fixture files and with a list rebuilt in a
// separate folder. The fixture's constructor already reads CORVANE_TEST_FIXTURES, so it must be
// set for any of them.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) throw std::runtime_error(std::string(name) + " is not set: run serve.py");
  return value;
}

std::string Server() { return Environment("CORVANE_TEST_SERVER"); }
std::filesystem::path Fixture(const std::string& name) {
  return std::filesystem::path(Environment("CORVANE_TEST_FIXTURES")) / name;
}

// Set as the Club Log key and then searched for in error texts, the state file and the command's
// error output, where it must not turn up.
constexpr const char* kKey = "TESTKEY";
constexpr const char* kOldClubLog = "<clublog>the copy at hand</clublog>\n";
// A correction that the rebuild after the update applies: the first entry of the new file.
constexpr const char* kExclude = "*1A;\n";

class UpdateHostRecorder : public update::UpdateHost {
 public:
  void CountChanged(const std::string& count) override { counts.push_back(count); }
  std::vector<std::string> counts;
};

// A folder as an operator has it: the old country file, its list with a correction applied,
// and an older cty.xml.
class UpdateTest : public WorkFolderTest {
 protected:
  UpdateTest() {
    // data_ is built before this body runs, when the folder is still empty. A temporary
    // CountryData therefore writes the list file from these inputs, and data_ loads that file
    // afterwards.
    Write(kCountryFileName, ReadBytes(Fixture("old.plist")));
    Write(kExcludeFileName, kExclude);
    Write(update::kClubLogFileName, kOldClubLog);
    CountryData(AppDir(), host_).RebuildCountryList();
    data_.List().LoadFromFile(AppDir() + kListFileName);
    // Short, so that the stalled download fails quickly; its expected message, "no data for 1 ",
    // follows from this value.
    options_.StallTimeout = std::chrono::milliseconds(1000);
    options_.ConnectTimeout = std::chrono::milliseconds(5000);
    options_.ClubLogKey = kKey;
  }

  // The files an update may change, and the folder's names.
  struct Snapshot {
    std::string countryFile, list, clubLog;
    std::vector<std::string> names;
    // Compares the three contents and the sorted names, so a leftover temporary file makes two
    // snapshots differ even when the contents agree.
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const {
    // ReadBytes gives an empty string for a missing file, so only the names tell a missing file
    // from an empty one. The update state file is covered by its name alone.
    return {Read(kCountryFileName), Read(kListFileName), Read(update::kClubLogFileName),
            FolderContent()};
  }

  // From `url`: an address, a file, or a path on the test's server ("/good/cty.plist").
  update::CountryFileUpdate UpdateFrom(const std::string& url) {
    // Both conditions are needed, because a fixture's absolute path can start with "/" too.
    // "/good/cty.plist" gets the server's address in front, while a path ending in "/good.plist"
    // is passed on unchanged.
    const bool served = url.starts_with("/") && url.find("/cty.plist") != std::string::npos;
    options_.CountryFileUrl = served ? Server() + url : url;
    return update::UpdateCountryFile(data_, options_, host_);
  }

  // The list file that ReBuild makes from `countryFile` with the same correction.
  static std::string RebuiltList(const std::string& countryFile) {
    // The expected list is made in a folder of its own, so that working it out cannot disturb the
    // files under test.
    const std::filesystem::path folder = MakeTemporaryFolder();
    WriteBytes(folder / kCountryFileName, countryFile);
    WriteBytes(folder / kExcludeFileName, kExclude);
    UpdateHostRecorder host;
    CountryData(folder.string() + static_cast<char>(std::filesystem::path::preferred_separator),
                host)
        .RebuildCountryList();
    std::string list = ReadBytes(folder / kListFileName);
    std::filesystem::remove_all(folder);
    return list;
  }

  UpdateHostRecorder host_;
  // Declared after host_, so that host_ is complete when it is passed here and is destroyed only
  // after data_.
  CountryData data_{AppDir(), host_};
  update::UpdateOptions options_;
};

TEST_F(UpdateTest, AGoodFileReplacesTheCountryFileKeepsThePreviousAndRebuilds) {
  for (const std::string path : {"/good/cty.plist", "/redirect/cty.plist"}) {
    SCOPED_TRACE(path);
    // Read before the update, which overwrites this file; the same bytes must then turn up as the
    // previous country file.
    const std::string old = Read(kCountryFileName);
    const update::CountryFileUpdate result = UpdateFrom(path);
    EXPECT_FALSE(result.Current);
    const std::string good = ReadBytes(Fixture("good.plist"));
    EXPECT_EQ(Read(kCountryFileName), good);
    EXPECT_EQ(Read(update::kPreviousCountryFileName), old);
    EXPECT_EQ(Read(kListFileName), RebuiltList(good));
    EXPECT_EQ(result.Count, std::to_string(data_.List().Count()));
    EXPECT_EQ(host_.counts.back(), result.Count);
    EXPECT_EQ(Read(update::kClubLogFileName), kOldClubLog);
    for (const std::string& name : FolderContent()) {
      EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    }
    // The next run asks for a newer file only.
    EXPECT_NE(Read(update::kUpdateStateFileName).find("\"good-2026-12-01\""), std::string::npos);
    // Puts the old file back for the redirect round. Otherwise that round would start from the
    // good file and could not show a replacement.
    Write(kCountryFileName, old);
  }
}

TEST_F(UpdateTest, AFileThatTheServerSaysIsCurrentIsNeitherFetchedNorConverted) {
  UpdateFrom("/good/cty.plist");
  const Snapshot before = Take();
  // The first update has converted and reported its counts; once they are cleared, any entry seen
  // later comes from the second run.
  host_.counts.clear();
  EXPECT_TRUE(UpdateFrom("/good/cty.plist").Current);
  EXPECT_EQ(Take(), before);
  EXPECT_TRUE(host_.counts.empty()) << "converted again";
  // Without the file the validators are not sent: the whole file comes again.
  std::filesystem::remove(PathOf(kCountryFileName));
  EXPECT_FALSE(UpdateFrom("/good/cty.plist").Current);
  EXPECT_EQ(Read(kCountryFileName), ReadBytes(Fixture("good.plist")));
}

TEST_F(UpdateTest, AFailedOrRefusedDownloadChangesNothing) {
  struct Case {
    std::string path;
    std::string message;  // a part of the error's text
  };
  const std::vector<Case> cases = {
      {"/404/cty.plist", ": HTTP 404 Not Found. Nothing was changed"},
      {"/500/cty.plist", ": HTTP 500 Internal Server Error. Nothing was changed"},
      {"/html/cty.plist", "/html/cty.plist is a web page, not a country file"},
      {"/cut/cty.plist", "Cannot download " + Server() + "/cut/cty.plist: "},
      {"/stall/cty.plist", "Cannot download " + Server() + "/stall/cty.plist: no data for 1 "},
      {"/tenth/cty.plist", "holds 40 entries, fewer than 90% of the 399 of the current list"},
      {"http://127.0.0.1:1/cty.plist", "Cannot download http://127.0.0.1:1/cty.plist: "},
      {Fixture("missing.plist").string(), "Cannot read "},
  };
  // No update has succeeded yet, so the folder has no state file, and a failed download that left
  // one would show in the names.
  const Snapshot before = Take();
  const int count = data_.List().Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string message = ErrorOf([&] { UpdateFrom(c.path); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_TRUE(message.ends_with(". Nothing was changed")) << message;
    EXPECT_EQ(message.find(kKey), std::string::npos) << message;
    EXPECT_TRUE(Take() == before);
    // The list in memory must survive as well as the one on disk.
    EXPECT_EQ(data_.List().Count(), count);
  }
}

TEST_F(UpdateTest, AFarSmallerFileIsTakenOnlyWhenForced) {
  options_.Force = true;
  EXPECT_FALSE(UpdateFrom("/tenth/cty.plist").Current);
  EXPECT_EQ(Read(kCountryFileName), ReadBytes(Fixture("tenth.plist")));
  // The refusal message counts 40 entries in this file; the list ends at 39 because kExclude takes
  // one out.
  EXPECT_EQ(data_.List().Count(), 39);
}

TEST_F(UpdateTest, AFileOrPathIsReadDirectly) {
  const std::string good = ReadBytes(Fixture("good.plist"));
  const std::string path = Fixture("good.plist").string();
  for (const std::string& url :
       {path, "file://" + std::string(path.starts_with("/") ? "" : "/") + path}) {
    SCOPED_TRACE(url);
    // Starts each round from the old file, so the second form of the address has something to
    // replace.
    Write(kCountryFileName, ReadBytes(Fixture("old.plist")));
    EXPECT_FALSE(UpdateFrom(url).Current);
    EXPECT_EQ(Read(kCountryFileName), good);
    EXPECT_EQ(Read(kListFileName), RebuiltList(good));
  }
}

TEST_F(UpdateTest, ClubLogsFileIsUnpackedCheckedAndPutInPlace) {
  options_.ClubLogUrl = Server() + "/clublog/good";
  const update::ClubLogUpdate result = update::UpdateClubLog(data_, options_, host_);
  EXPECT_EQ(Read(update::kClubLogFileName), ReadBytes(Fixture("cty.xml")));
  EXPECT_EQ(result.Entities, 2U);
  EXPECT_EQ(result.Prefixes, 3U);
  EXPECT_EQ(Read(update::kUpdateStateFileName).find(kKey), std::string::npos);
}

TEST_F(UpdateTest, ABrokenClubLogFileChangesNothingAndNeverShowsTheKey) {
  struct Case {
    std::string path;
    std::string key;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"/clublog/broken", kKey, "its gzip data ends before the end of the packed file"},
      {"/clublog/badxml", kKey, "is not well-formed XML: "},
      {"/clublog/good", "WRONGKEY", "/clublog/good?api=***: HTTP 403 Forbidden"},
      {"/html/cty.plist", kKey, ": it is not a gzip file"},
  };
  const Snapshot before = Take();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    options_.ClubLogUrl = Server() + c.path;
    options_.ClubLogKey = c.key;
    const std::string message = ErrorOf([&] { update::UpdateClubLog(data_, options_, host_); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // Looks for the key of this case, so WRONGKEY is covered too; the address in that message
    // shows "***" in its place.
    EXPECT_EQ(message.find(c.key), std::string::npos) << message;
    EXPECT_TRUE(Take() == before);
  }
}

// corvane-cli update as the operator runs it: what it prints, its exit status, and that the
// key shows nowhere.
TEST_F(UpdateTest, TheCommandLineSaysWhatItDidAndWhatFailed) {
  const std::filesystem::path run = MakeTemporaryFolder();
  const std::string dir = " --dir '" + folder_.string() + "'";
  const std::string clubLog =
      " --clublog-key " + std::string(kKey) + " --clublog-url " + Server() + "/clublog/broken";
  // Both downloads fail in this one run, and the checks below want both errors, so a failed
  // country file must not keep the Club Log file from being tried.
  CliResult bad = RunCli(run, "update --url " + Server() + "/404/cty.plist" + clubLog + dir);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("corvane-cli: Cannot download " + Server() +
                         "/404/cty.plist: HTTP 404 Not Found. Nothing was changed\n"),
            std::string::npos)
      << bad.err;
  EXPECT_NE(bad.err.find("its gzip data ends before the end"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.err.find(kKey), std::string::npos) << bad.err;

  CliResult good = RunCli(run, "update --url " + Server() + "/good/cty.plist" + dir);
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out, "cty.plist: updated from " + Server() +
                          "/good/cty.plist; the list holds 399 entries\n");
  EXPECT_EQ(good.err, "");
  // The same command in a new process: it can know that the file is current only from what the
  // previous run left in the folder.
  CliResult again = RunCli(run, "update --url " + Server() + "/good/cty.plist" + dir);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "cty.plist: already current (" + Server() + "/good/cty.plist)\n");
  std::filesystem::remove_all(run);
}

}  // namespace

}  // namespace corvane::testing

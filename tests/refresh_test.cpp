// Creating the list, the start-up refresh and the ReBuild command.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "countrydata/country_data.h"
#include "platform/files.h"
#include "test_support.h"

namespace corvane {
namespace {

using testing::ErrorOf;
using testing::kAlaska;
using testing::kHawaii;
using testing::kJapan;
using testing::kUsa;
using testing::LinesOf;
using testing::ListFileOf;
using testing::RecordingHost;
using testing::RootCollator;
using Lines = std::vector<std::string>;
namespace plist = testing::plist;

// Drives CountryData against real files in a work folder and reads the outcome from the list, the
// saved ctylist.txt and the calls the host recorded. CreateCountryList empties the list and notes
// the list file's time. RefreshCountryList compares that time with the remembered one: equal times
// load the list file, different ones convert cty.plist. Either way the include lines and then the
// exclude lines are applied before the list is saved. RebuildCountryList converts without
// comparing times.
class ListRefresh : public testing::WorkFolderTest {
 protected:
  RecordingHost host_;
  // Declared after host_ because members are constructed in that order and this one is given
  // host_; it is also destroyed first.
  CountryData data_{AppDir(), host_, RootCollator()};
};

// Sets a file's change time to a local time of day today.
void SetLocalTime(const std::string& path, int hour, int minute, int second) {
  const std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);  // the tests run on one thread
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // -1 lets mktime find out whether summer time applies at the new hour; the value copied from now
  // could shift the result by an hour.
  local.tm_isdst = -1;
  const auto time = std::chrono::system_clock::from_time_t(std::mktime(&local));
  std::error_code error;
  std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(time), error);
  ASSERT_FALSE(error) << error.message();
}

TEST_F(ListRefresh, CreateNotesTheListFileTime) {
  data_.CreateCountryList();
  EXPECT_EQ(data_.ListFileTime(), "");

  Write("ctylist.txt", ListFileOf({kJapan}));
  data_.List().Add(kUsa);
  data_.CreateCountryList();
  EXPECT_NE(data_.ListFileTime(), "");
  EXPECT_EQ(data_.List().Count(), 0) << "the list starts empty; the refresh fills it";
}

TEST_F(ListRefresh, ListFileTimeIsCutToEvenSeconds) {
  Write("ctylist.txt", "");
  const std::string path = PathOf("ctylist.txt").string();
  // Seconds are cut down in steps of two: 30 and 31 read alike, 32 begins the next step, and 29 is
  // cut to 28, so it differs from 30 as well.
  SetLocalTime(path, 10, 20, 30);
  const std::string even = platform::FileTimeOfDay(path);
  SetLocalTime(path, 10, 20, 31);
  EXPECT_EQ(platform::FileTimeOfDay(path), even);
  SetLocalTime(path, 10, 20, 32);
  EXPECT_NE(platform::FileTimeOfDay(path), even);
  SetLocalTime(path, 10, 20, 29);
  EXPECT_NE(platform::FileTimeOfDay(path), even);
}

TEST_F(ListRefresh, FirstRunInAnEmptyFolderSavesAnEmptyListFile) {
  data_.CreateCountryList();
  // Without a list file the noted time is empty too, so it equals the argument, and the refresh
  // takes the path that loads instead of converting.
  data_.RefreshCountryList("");  // no country file: a conversion would fail
  EXPECT_EQ(host_.CountBox(), "0");
  EXPECT_TRUE(host_.waits.empty());
  ASSERT_TRUE(Exists("ctylist.txt"));
  EXPECT_EQ(Read("ctylist.txt"), "");
}

TEST_F(ListRefresh, EqualTimesLoadTheListFileWithoutConverting) {
  Write("cty.plist", plist::CountryFile());
  // The USA line is there twice and out of order. Loading keeps one of the two, which gives the
  // count 2, and the include line for Alaska makes it 3.
  Write("ctylist.txt", ListFileOf({kUsa, kJapan, kUsa}));
  Write("pfx-includes.txt", std::string("*") + kAlaska + "\r\n");
  data_.CreateCountryList();
  data_.RefreshCountryList(data_.ListFileTime());
  EXPECT_TRUE(host_.waits.empty()) << "no conversion";
  EXPECT_EQ(LinesOf(data_.List()), (Lines{kJapan, kUsa, kAlaska}));
  EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan, kUsa, kAlaska})) << "saved again, sorted";
  EXPECT_EQ(host_.events,
            (Lines{"count 2", "repaint count", "repaint window", "count 3", "repaint count"}));
}

TEST_F(ListRefresh, WithoutConversionEachRefreshAppliesTheExcludeLinesAgain) {
  Write("ctylist.txt", ListFileOf({kJapan, kUsa, kHawaii, kAlaska}));
  Write("pfx-excludes.txt", "*K\r\n");
  // Each round loads what the round before it saved. "*K" has no separator, so it fits several
  // keys, but one exclude line deletes one entry per refresh: first the USA, then Hawaii, then
  // Alaska.
  for (const Lines& expected :
       {Lines{kJapan, kHawaii, kAlaska}, Lines{kJapan, kAlaska}, Lines{kJapan}}) {
    RecordingHost host;
    CountryData data(AppDir(), host, RootCollator());
    data.CreateCountryList();
    data.RefreshCountryList(data.ListFileTime());
    EXPECT_EQ(LinesOf(data.List()), expected);
  }
}

TEST_F(ListRefresh, DifferentTimesConvertFirst) {
  Write("cty.plist", plist::CountryFile());
  Write("ctylist.txt", ListFileOf({kAlaska}));
  Write("pfx-excludes.txt", "*KH6;\r\n");
  const struct {
    const char* name;
    bool fromListFile;  // the remembered time is derived from the list file's
    std::string remembered;
  } cases[] = {
      {"no remembered time", false, ""},
      {"another time", false, "01:02:04"},
      {"same time with a blank", true, " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The save of the previous round gave the file a new time. Setting it again keeps it away from
    // 01:02:04, which must count as different.
    SetLocalTime(PathOf("ctylist.txt").string(), 10, 20, 30);
    RecordingHost host;
    CountryData data(AppDir(), host, RootCollator());
    data.CreateCountryList();
    // The third case adds a blank to the noted time itself, so the times are compared as exact
    // text, without trimming.
    data.RefreshCountryList(c.fromListFile ? data.ListFileTime() + c.remembered : c.remembered);
    // Emptied, converted, shown again, then corrected: the exclude line takes Hawaii out of the
    // three converted entries. Alaska, which only the old list file held, is gone because a
    // conversion does not load that file.
    EXPECT_EQ(host.countTexts, (Lines{"", "3", "3", "2"}));
    EXPECT_EQ(host.waits.size(), 1U);
    EXPECT_EQ(LinesOf(data.List()), (Lines{kJapan, kUsa}));
    EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan, kUsa}));
  }
}

TEST_F(ListRefresh, RefreshLeavesTheTimesAlone) {
  Write("cty.plist", plist::CountryFile());
  Write("ctylist.txt", ListFileOf({kJapan}));
  data_.CreateCountryList();
  const std::string listFileTime = data_.ListFileTime();
  data_.RefreshCountryList("remembered");
  data_.RebuildCountryList();
  // Both calls save the list file, but the noted time stays the one that CreateCountryList took.
  EXPECT_EQ(data_.ListFileTime(), listFileTime);
}

TEST_F(ListRefresh, RebuildShowsEmptyThenConvertedThenCorrectedCount) {
  Write("cty.plist", plist::CountryFile());
  Write("ctylist.txt", ListFileOf({kAlaska}));
  Write("pfx-includes.txt",
        std::string("*") + kAlaska + "\r\n*" + kJapan + "\r\n# comment\r\n*ZZ;ZZ;Zed;EU;;;;\r\n");
  // The separator in "*K;" limits the line to the key K, so Alaska stays, although the bare "*K"
  // of an earlier test reaches it. ZZ comes from the include file and can be deleted only because
  // the include lines are applied first. The 5 entries in between are never shown as a count.
  Write("pfx-excludes.txt", "*KH6;\r\n*ZZ\r\n*K;\r\n*XX\r\n");
  data_.RebuildCountryList();
  // 3 converted; two include lines add an entry (Japan is present already); three exclude
  // lines delete one each, ZZ among them, and XX matches nothing.
  EXPECT_EQ(host_.events, (Lines{"count ", "wait 1000", "count 3", "repaint count", "count 3",
                                 "repaint count", "count 2", "repaint count"}));
  EXPECT_EQ(LinesOf(data_.List()), (Lines{kJapan, kAlaska}));
  EXPECT_EQ(Read("ctylist.txt"), ListFileOf({kJapan, kAlaska}));
}

TEST_F(ListRefresh, RebuildWithoutCountryFileEmptiesListAndKeepsListFile) {
  const std::string listFile = ListFileOf({kJapan, kUsa});
  Write("ctylist.txt", listFile);
  data_.CreateCountryList();
  data_.RefreshCountryList(data_.ListFileTime());
  ASSERT_EQ(data_.List().Count(), 2);

  // The list and the count box are emptied before the country file is opened, so the failure
  // leaves both empty; the save comes last and is not reached.
  EXPECT_EQ(ErrorOf([&] { data_.RebuildCountryList(); }), "File not found");
  EXPECT_EQ(host_.CountBox(), "");
  EXPECT_EQ(data_.List().Count(), 0);
  EXPECT_EQ(Read("ctylist.txt"), listFile);
}

TEST_F(ListRefresh, StartWithoutCountryFileWhenTimesDifferKeepsListFile) {
  const std::string listFile = ListFileOf({kJapan, kUsa});
  Write("ctylist.txt", listFile);
  data_.CreateCountryList();
  // The list file exists, so its noted time is not empty and differs from "": the start takes the
  // converting path and fails there.
  EXPECT_EQ(ErrorOf([&] { data_.RefreshCountryList(""); }), "File not found");
  EXPECT_EQ(data_.List().Count(), 0);
  EXPECT_EQ(host_.CountBox(), "");
  EXPECT_EQ(Read("ctylist.txt"), listFile);
}

TEST_F(ListRefresh, FailingStepEndsTheRefreshBeforeTheSave) {
  // Out of order, so that a save would show: it would write Japan first.
  const std::string listFile = ListFileOf({kUsa, kJapan});
  const struct {
    const char* name;
    const char* folder;  // the file that is a folder instead
    const char* message;
  } cases[] = {
      {"include file unreadable", "pfx-includes.txt", "File access denied"},
      {"exclude file unreadable", "pfx-excludes.txt", "File access denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all deletes a file as well as a folder, so the folder of the previous round does not
    // block the Write below.
    std::filesystem::remove_all(PathOf("pfx-includes.txt"));
    std::filesystem::remove_all(PathOf("pfx-excludes.txt"));
    Write("ctylist.txt", listFile);
    Write("pfx-includes.txt", std::string("*") + kHawaii + "\r\n");
    std::filesystem::remove_all(PathOf(c.folder));
    MakeFolder(c.folder);
    RecordingHost host;
    CountryData data(AppDir(), host, RootCollator());
    data.CreateCountryList();
    EXPECT_EQ(ErrorOf([&] { data.RefreshCountryList(data.ListFileTime()); }), c.message);
    EXPECT_EQ(Read("ctylist.txt"), listFile) << "not saved";
    // Only the count after loading appears. The corrected count waits for both files, even where
    // the include line for Hawaii was already applied.
    EXPECT_EQ(host.countTexts, (Lines{"2"}));
  }
}

TEST_F(ListRefresh, ListFileThatIsAFolderFailsToLoad) {
  MakeFolder("ctylist.txt");
  data_.CreateCountryList();
  const std::string message = ErrorOf([&] { data_.RefreshCountryList(data_.ListFileTime()); });
  // The end of the message is left unchecked, since only its fixed start is known here.
  EXPECT_TRUE(message.starts_with("Cannot open file \"" + PathOf("ctylist.txt").string() + "\". "))
      << message;
  EXPECT_TRUE(host_.countTexts.empty());
}

}  // namespace
}  // namespace corvane

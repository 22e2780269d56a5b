// The data banner read from the banner file "copyright.txt".

#include "countrydata/banner.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace corvane {
namespace {

// The mark takes 25 characters and a blank follows, so the version starts at the line's 27th
// character. The date is what follows "on " in the text from there. Without "on " it starts at
// that text's third character, so "3520 - 2023-05-02" gives "20 - 2023-05-02". The limit of 50
// counts the version too: "3522 on " uses 8, which leaves 42 of the 60 x's.
TEST(DataBanner, TakesVersionAndDateAfterTheMark) {
  const struct {
    const char* name;
    std::string line;
    std::string banner;
  } cases[] = {
      {"mark, blank, version and date", "The Contest Country Files 3519 - released on 02 May 2023",
       "Pfx Data: 3519 @ 02 May 2023"},
      {"no \"on \": date from the 3rd character", "The Contest Country Files 3520 - 2023-05-02",
       "Pfx Data: 3520 @ 20 - 2023-05-02"},
      {"\"on \" ending a word", "The Contest Country Files 3521 edition 9 Jun",
       "Pfx Data: 3521 @ 9 Jun"},
      {"counted from the line's start, not the mark",
       "Data: The Contest Country Files 3519 on 1 May", "Pfx Data: Files @ 1 May"},
      {"at most 50 characters after the mark",
       "The Contest Country Files 3522 on " + std::string(60, 'x'),
       "Pfx Data: 3522 @ " + std::string(42, 'x')},
      {"line shorter than 27", "The Contest Country Files", "Pfx Data:  @ "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DataBanner(c.line), c.banner);
  }
}

// Case matters in the mark, and a line without it gives no banner at all, unlike a marked line
// that is too short, which gives one with empty fields.
TEST(DataBanner, NoneWithoutTheMark) {
  for (const char* line : {"Prefix data 3519 released on 02 May 2023",
                           "the contest country files 3519 on 1 May", ""}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(DataBanner(line), std::nullopt);
  }
}

// Named apart from the plain ReadDataBanner suite below, because GoogleTest fails a suite that
// mixes TEST and TEST_F.
class ReadDataBannerTest : public testing::WorkFolderTest {};

TEST_F(ReadDataBannerTest, ReadsTheFirstLineOfTheBannerFile) {
  // The expected banner ends at "2023", so the carriage return must not reach the date.
  Write("copyright.txt",
        "The Contest Country Files 3519 - released on 02 May 2023\r\n"
        "The Contest Country Files 9999 on the second line\r\n");
  EXPECT_EQ(ReadDataBanner(AppDir()), "Pfx Data: 3519 @ 02 May 2023");
}

TEST_F(ReadDataBannerTest, NoneWhenTheFileIsMissingEmptyUnreadableOrUnmarked) {
  EXPECT_EQ(ReadDataBanner(AppDir()), std::nullopt);
  Write("copyright.txt", "");
  EXPECT_EQ(ReadDataBanner(AppDir()), std::nullopt);
  // A mark on the second line does not count.
  Write("copyright.txt", "Some other data\r\nThe Contest Country Files 3519 on 1 May\r\n");
  EXPECT_EQ(ReadDataBanner(AppDir()), std::nullopt);
  // The file has to go first, since a folder cannot take a name that is in use.
  std::filesystem::remove(PathOf("copyright.txt"));
  MakeFolder("copyright.txt");
  EXPECT_EQ(ReadDataBanner(AppDir()), std::nullopt);
}

TEST(ReadDataBanner, ReadsTheSampleBannerFile) {
  EXPECT_EQ(ReadDataBanner(CORVANE_SAMPLE_DATA "/"), "Pfx Data: 3519 @ 02 May 2023");
}

}  // namespace
}  // namespace corvane

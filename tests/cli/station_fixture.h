#pragma once

// A fixture folder for spots and wsjtx: a small country file with zones, converted, and a log.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/cli_process.h"
#include "cli/country_fixture.h"

namespace corvane::testing {

// Germany, Japan, Australia and the United States, with zones and positions (west positive, as
// the file has them).
inline std::string StationCountryFile() {
  return CountryFileOf({
      {"DL", "Fed. Rep. of Germany", "EU", "14", "28", "51.00", "-10.00"},
      {"JA", "Japan", "AS", "25", "45", "36.40", "-138.38"},
      {"VK", "Australia", "OC", "30", "59", "-23.70", "-132.33"},
      {"K", "United States", "NA", "5", "8", "37.53", "91.67"},
  });
}

// Germany worked on 20m CW and 40m FT8 (FREQ), Japan on 15m SSB.
inline constexpr const char* kStationLog =
    "<ADIF_VER:5>3.1.4 <EOH>\n"
    "<CALL:6>DL1ABC <BAND:3>20m <MODE:2>CW <EOR>\n"
    "<CALL:6>DL2ABC <FREQ:5>7.074 <MODE:3>FT8 <EOR>\n"
    "<CALL:6>JA1XYZ <BAND:3>15M <MODE:3>SSB <EOR>\n";

class StationFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("corvane-station-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ForgetCliStoredGrid();
    Write("cty.plist", StationCountryFile());
    Write("log.adi", kStationLog);
    ASSERT_EQ(RunCli(dir_, "rebuild").status, 0);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  std::filesystem::path dir_;
};

}  // namespace corvane::testing

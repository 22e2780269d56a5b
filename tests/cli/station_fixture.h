#pragma once

// A fixture folder for spots and wsjtx: a small country file with zones, converted, and a log.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/cli_process.h"

namespace corvane::testing {

// Germany, Japan, Australia and the United States, with zones and positions (west positive, as
// the file has them).
inline std::string StationCountryFile() {
  struct Entity {
    const char *key, *country, *continent, *cq, *itu, *lat, *westLong;
  };
  const Entity entities[] = {
      {"DL", "Fed. Rep. of Germany", "EU", "14", "28", "51.00", "-10.00"},
      {"JA", "Japan", "AS", "25", "45", "36.40", "-138.38"},
      {"VK", "Australia", "OC", "30", "59", "-23.70", "-132.33"},
      {"K", "United States", "NA", "5", "8", "37.53", "91.67"},
  };
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const Entity& e : entities) {
    text += std::string("\t<key>") + e.key + "</key>\n\t<dict>\n" +
            "\t\t<key>Country</key>\n\t\t<string>" + e.country + "</string>\n" +
            "\t\t<key>Prefix</key>\n\t\t<string>" + e.key + "</string>\n" +
            "\t\t<key>CQZone</key>\n\t\t<integer>" + e.cq + "</integer>\n" +
            "\t\t<key>ITUZone</key>\n\t\t<integer>" + e.itu + "</integer>\n" +
            "\t\t<key>Continent</key>\n\t\t<string>" + e.continent + "</string>\n" +
            "\t\t<key>Latitude</key>\n\t\t<real>" + e.lat + "</real>\n" +
            "\t\t<key>Longitude</key>\n\t\t<real>" + e.westLong + "</real>\n" +
            "\t\t<key>GMTOffset</key>\n\t\t<real>1.0</real>\n" +
            "\t\t<key>ExactCallsign</key>\n\t\t<false/>\n\t</dict>\n";
  }
  return text + "</dict>\n</plist>\n";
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

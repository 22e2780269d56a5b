#pragma once

// A small country file for the tests of corvane-cli, in the provider's layout.

#include <initializer_list>
#include <string>

namespace corvane::testing {

// An entity with its zones and position (west positive, as the file has them).
struct FixtureEntity {
  const char *key, *country, *continent, *cq, *itu, *lat, *westLong;
  const char* prefix = nullptr;  // the key when not given
  const char* gmtOffset = "1.0";
};

// The country file of `entities`, no exact calls.
inline std::string CountryFileOf(std::initializer_list<FixtureEntity> entities,
                                 std::initializer_list<FixtureEntity> more = {}) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  auto add = [&text](const FixtureEntity& e) {
    text += std::string("\t<key>") + e.key + "</key>\n\t<dict>\n" +
            "\t\t<key>Country</key>\n\t\t<string>" + e.country + "</string>\n" +
            "\t\t<key>Prefix</key>\n\t\t<string>" + (e.prefix ? e.prefix : e.key) + "</string>\n" +
            "\t\t<key>CQZone</key>\n\t\t<integer>" + e.cq + "</integer>\n" +
            "\t\t<key>ITUZone</key>\n\t\t<integer>" + e.itu + "</integer>\n" +
            "\t\t<key>Continent</key>\n\t\t<string>" + e.continent + "</string>\n" +
            "\t\t<key>Latitude</key>\n\t\t<real>" + e.lat + "</real>\n" +
            "\t\t<key>Longitude</key>\n\t\t<real>" + e.westLong + "</real>\n" +
            "\t\t<key>GMTOffset</key>\n\t\t<real>" + e.gmtOffset + "</real>\n" +
            "\t\t<key>ExactCallsign</key>\n\t\t<false/>\n\t</dict>\n";
  };
  for (const FixtureEntity& e : entities) add(e);
  for (const FixtureEntity& e : more) add(e);
  return text + "</dict>\n</plist>\n";
}

}  // namespace corvane::testing

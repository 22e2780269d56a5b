#pragma once

// A small country file for the tests of corvane-cli, in the provider's layout.

#include <initializer_list>
#include <string>

namespace corvane::testing {

// An entity with its zones and position (west positive, as the file has them).
struct FixtureEntity {
  const char *key, *country, *continent, *cq, *itu, *lat, *westLong;
};

// The country file of `entities`: each key its own prefix, every offset 1.0, no exact calls.
inline std::string CountryFileOf(std::initializer_list<FixtureEntity> entities) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const FixtureEntity& e : entities) {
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

}  // namespace corvane::testing

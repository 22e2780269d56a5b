#pragma once

// Bearing and distance cases shared by the engine, display and window tests: from the
// operator's locator to a destination (north and east positive), with the whole bearing, its
// reciprocal and the whole distance in kilometres.

#include <cstddef>
#include <string>

namespace corvane::testing {

struct BearingCase {
  const char* grid;
  const char* lat;
  const char* lon;
  int bearing;
  int reciprocal;
  int distance;
};

inline constexpr BearingCase kBearingCases[] = {
    {"QG62", "-33.87", "151.21", 186, 6, 656},
    {"QG62", "51.5", "-0.12", 326, 146, 16505},
    {"QG62LN", "-33.87", "151.21", 193, 13, 731},
    {"JO01", "40.71", "-74.01", 289, 109, 5592},
    {"FN31PR", "51.5", "-0.12", 52, 232, 5414},
    {"IO91WM", "35.68", "139.77", 32, 212, 9555},
    {"JJ00", "10", "0", 360, 180, 1111},  // due north shows 360
    {"JJ00", "0", "10", 90, 270, 1110},
    {"JJ00", "-10", "0", 180, 0, 1111},
    {"JJ00", "0", "-10", 270, 90, 1112},
    {"JJ00", "0", "0", 270, 90, 1},  // own position: the nudge points west
    {"QG62", "-28", "152", 270, 90, 1},
    {"IO91", "51", "-2", 270, 90, 0},
    {"JO01", "0", "0", 180, 0, 5666},
    {"QG62", "28", "-28", 90, 270, 19996},
};

// The key of the list record that holds case `index`'s destination: "B00", "B01", ...
inline std::string BearingKey(std::size_t index) {
  return "B" + std::to_string(index / 10) + std::to_string(index % 10);
}

// The list record of case `index`: its numbers written with "." and the longitude west
// positive, as the list file holds them.
inline std::string BearingRecord(std::size_t index) {
  const BearingCase& c = kBearingCases[index];
  auto withPoint = [](const std::string& number) {
    return number.find('.') == std::string::npos ? number + ".0" : number;
  };
  const std::string lon = c.lon;
  const std::string west = lon.front() == '-' ? lon.substr(1) : "-" + lon;
  const std::string key = BearingKey(index);
  return key + ";" + key + ";Destination;EU;" + withPoint(c.lat) + ";" + withPoint(west) +
         ";False;";
}

}  // namespace corvane::testing

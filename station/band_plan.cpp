/*
 * Sorts frequencies, mode names and spot comments into amateur bands and into the groups CW, phone
 * and data. The work is linear search through constant tables, where the first match wins, and
 * frequencies are in kHz throughout. The lookups are independent of each other and return empty
 * when they cannot tell, so a caller can try one after another.
 */
#include "station/band_plan.h"

#include <array>
#include <string>

#include "base/ascii.h"

namespace corvane::station {

namespace {

// Both edges belong to the band, so neighbours must not share one: 6m ends at 54000 and 5m starts
// at 54000.001.
struct Band {
  double low, high;  // kHz, both within the band
  std::string_view name;
};

// The bands of the ADIF band enumeration, from 2190m to 1mm.
constexpr std::array<Band, 31> kBands = {{
    {135.7, 137.8, "2190m"},       {472, 479, "630m"},          {501, 504, "560m"},
    {1800, 2000, "160m"},          {3500, 4000, "80m"},         {5060, 5450, "60m"},
    {7000, 7300, "40m"},           {10100, 10150, "30m"},       {14000, 14350, "20m"},
    {18068, 18168, "17m"},         {21000, 21450, "15m"},       {24890, 24990, "12m"},
    {28000, 29700, "10m"},         {40000, 45000, "8m"},        {50000, 54000, "6m"},
    {54000.001, 69900, "5m"},      {70000, 71000, "4m"},        {144000, 148000, "2m"},
    {222000, 225000, "1.25m"},     {420000, 450000, "70cm"},    {902000, 928000, "33cm"},
    {1240000, 1300000, "23cm"},    {2300000, 2450000, "13cm"},  {3300000, 3500000, "9cm"},
    {5650000, 5925000, "6cm"},     {10000000, 10500000, "3cm"}, {24000000, 24250000, "1.25cm"},
    {47000000, 47200000, "6mm"},   {75500000, 81000000, "4mm"}, {119980000, 123000000, "2.5mm"},
    {241000000, 250000000, "1mm"},
}};

// The parts of a band for CW, data and phone: CW from the band's bottom to cwEnd, data from
// there to dataEnd, phone above.
struct Segments {
  double low, high;  // the band
  // Equal values mean that the band has no data part: on 6m both are 50100, so CW passes straight
  // into phone.
  double cwEnd, dataEnd;
};
// Only some of the bands in kBands are here, and the 60m entry covers just 5351.5 to 5366.5 of
// that band.
constexpr std::array<Segments, 12> kSegments = {{
    {1800, 2000, 1838, 1843},
    {3500, 4000, 3570, 3600},
    {5351.5, 5366.5, 5354, 5354},
    {7000, 7300, 7040, 7060},
    {10100, 10150, 10130, 10150},
    {14000, 14350, 14070, 14112},
    {18068, 18168, 18095, 18111},
    {21000, 21450, 21070, 21151},
    {24890, 24990, 24915, 24931},
    {28000, 29700, 28070, 28300},
    {50000, 54000, 50100, 50100},
    {144000, 148000, 144150, 144150},
}};

// The dial frequencies of FT8 and FT4 (kHz), whose signals lie up to 3 kHz above.
constexpr std::array<double, 24> kDigitalDials = {
    1840,  1842,  3573,  3575,  5357,  7047.5, 7056,  7074,  10136, 10140, 14074,  14080,
    18100, 18104, 21074, 21140, 24915, 24919,  28074, 28180, 50313, 50318, 144174, 144170};

// The words of spot comments that name a mode, with their group.
struct ModeWord {
  // Must be in upper case, as it is compared with upper-cased text.
  std::string_view word;
  ModeGroup group;
};
// The size must match the number of entries: a spare one would hold an empty word, which
// ModeGroupInComment can look up at the end of a comment.
constexpr std::array<ModeWord, 26> kModeWords = {{
    {"CW", ModeGroup::Cw},       {"SSB", ModeGroup::Phone},  {"USB", ModeGroup::Phone},
    {"LSB", ModeGroup::Phone},   {"AM", ModeGroup::Phone},   {"FM", ModeGroup::Phone},
    {"PHONE", ModeGroup::Phone}, {"DV", ModeGroup::Phone},   {"FT8", ModeGroup::Data},
    {"FT4", ModeGroup::Data},    {"RTTY", ModeGroup::Data},  {"PSK", ModeGroup::Data},
    {"PSK31", ModeGroup::Data},  {"PSK63", ModeGroup::Data}, {"BPSK31", ModeGroup::Data},
    {"JT65", ModeGroup::Data},   {"JT9", ModeGroup::Data},   {"MSK144", ModeGroup::Data},
    {"Q65", ModeGroup::Data},    {"FST4", ModeGroup::Data},  {"JS8", ModeGroup::Data},
    {"OLIVIA", ModeGroup::Data}, {"SSTV", ModeGroup::Data},  {"MFSK", ModeGroup::Data},
    {"DIGI", ModeGroup::Data},   {"VARAC", ModeGroup::Data},
}};

}  // namespace

std::string_view ModeGroupText(ModeGroup group) {
  switch (group) {
    case ModeGroup::Cw:
      return "CW";
    case ModeGroup::Phone:
      return "phone";
    case ModeGroup::Data:
      break;
  }
  // Data leaves the switch to return here, so every path returns a text.
  return "data";
}

// The view points at a string literal in kBands and stays valid for the whole run. 14074 gives
// "20m"; 8000 lies between bands and gives empty.
std::optional<std::string_view> BandOf(double kilohertz) {
  for (const Band& band : kBands) {
    if (kilohertz >= band.low && kilohertz <= band.high) return band.name;
  }
  return std::nullopt;
}

std::optional<ModeGroup> ModeGroupOfMode(std::string_view mode) {
  const std::string name = UpperCase(Trim(mode));
  if (name.empty()) return std::nullopt;
  if (name == "CW") return ModeGroup::Cw;
  if (name == "SSB" || name == "AM" || name == "FM" || name == "DIGITALVOICE" || name == "USB" ||
      name == "LSB") {
    return ModeGroup::Phone;
  }
  // Any other name counts as data, even an unknown one; only a blank name gives empty.
  return ModeGroup::Data;
}

// The earliest known word in the comment decides, whatever its place in the table: "ft8, not cw"
// gives data. Only whole words count, so "CWT" matches nothing, and "FT-8" splits into "FT" and
// "8" and is not recognised.
std::optional<ModeGroup> ModeGroupInComment(std::string_view comment) {
  std::size_t at = 0;
  while (at < comment.size()) {
    // The words: runs of letters and digits.
    auto isWordByte = [](char c) { return IsDigit(c) || IsUpperLetter(UpperCase(c)); };
    while (at < comment.size() && !isWordByte(comment[at])) ++at;
    std::size_t end = at;
    while (end < comment.size() && isWordByte(comment[end])) ++end;
    // Empty when only blanks or punctuation were left; that matches no entry, and the outer loop
    // then ends.
    const std::string word = UpperCase(comment.substr(at, end - at));
    for (const ModeWord& known : kModeWords) {
      if (word == known.word) return known.group;
    }
    at = end;
  }
  return std::nullopt;
}

std::optional<ModeGroup> ModeGroupOfFrequency(double kilohertz) {
  // The dials come before the segments because some lie in a phone part. 7075 is data through the
  // dial at 7074, although phone starts at 7060 on 40m; 7078 is past that dial's 3 kHz and gives
  // phone.
  for (const double dial : kDigitalDials) {
    if (kilohertz >= dial && kilohertz <= dial + 3) return ModeGroup::Data;
  }
  for (const Segments& band : kSegments) {
    if (kilohertz < band.low || kilohertz > band.high) continue;
    // Each end belongs to the next part: 7040 is already data and 7060 already phone.
    if (kilohertz < band.cwEnd) return ModeGroup::Cw;
    if (kilohertz < band.dataEnd) return ModeGroup::Data;
    return ModeGroup::Phone;
  }
  // Also reached for bands without segments: 40680 is "8m" to BandOf but has no group here.
  return std::nullopt;
}

}  // namespace corvane::station

// check's resolutions (CheckResolutions), which keep what they work out for each entity met,
// against the plain form: each call resolved afresh, its texts and its entity's zones worked out
// afresh.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adif/adif_reader.h"
#include "cli/check_command.h"
#include "clublog/dated_resolver.h"
#include "countrydata/country_file_zones.h"
#include "countrydata/country_list.h"
#include "logcheck/log_check.h"
#include "lookup/resolver.h"
#include "test_support.h"

namespace corvane::cli {
namespace {

// What a resolution says of its entity, as one text; the call itself apart (a kept resolution
// is that of the first call its entry answered).
std::string Said(const Resolution& r) {
  auto number = [](const auto& value) { return value ? std::to_string(*value) : "-"; };
  return std::string(StatusText(r.Status)) + "|" + r.Reason + "|" + std::to_string(r.Entry) + "|" +
         r.Key + "|" + (r.ExactEntry ? "exact" : "-") + "|" + r.Country + "|" + r.MainPrefix + "|" +
         (r.WaeOnly ? "wae" : "-") + "|" + r.Continent + "|" + number(r.CqZone) + "|" +
         number(r.ItuZone) + "|" + number(r.UtcOffset) + "|" + number(r.Lat) + "|" +
         number(r.Long) + "|" + r.Grid + "|" + number(r.Dxcc) + "|" + r.DxccEntity;
}

std::string Said(const logcheck::ResolvedTexts& texts) {
  std::string text;
  for (const std::string& field : texts.Fields) text += field + "|";
  return text + texts.Dxcc;
}

std::string Said(const EntityZones* zones) {
  if (zones == nullptr) return "none";
  std::string text;
  for (const int zone : zones->CqZones) text += std::to_string(zone) + " ";
  text += "/";
  for (const int zone : zones->ItuZones) text += " " + std::to_string(zone);
  return text;
}

TEST(CheckResolutions, GiveWhatEachCallResolvedAfreshGivesWhateverWasMetBefore) {
  // Entries met again and again, in other orders and through other calls, two entries of one
  // entity with different zones, a WAE-only entity, an entry without zones, and calls that do
  // not resolve between them.
  CountryList list(testing::RootCollator());
  testing::AddAll(list, {
                            "K;K;United States;NA;37.6;91.87;False;",
                            "KH6;KH6;Hawaii;OC;21.12;157.48;False;",
                            "W6;K;United States;NA;37.6;91.87;False;",
                            "DL;DL;Fed. Rep. of Germany;EU;51.0;-10.0;False;",
                            "IG9;*IG9;African Italy;AF;35.67;-12.67;False;",
                            "ZZ1;ZZ1;Example Land;EU;45.5;-9.25;False;",
                        });
  CountryFileZones zones;
  zones.ByKey["K"] = {5, 8, -5.0};
  zones.ByKey["W6"] = {3, 6, -8.0};
  zones.ByKey["KH6"] = {31, 61, -10.0};
  zones.ByKey["DL"] = {14, 28, 1.0};
  zones.ByKey["IG9"] = {33, 37, 1.0};
  const Resolver resolver(list, &zones);
  const clublog::DatedResolver dated(resolver, nullptr);
  CheckResolutions resolutions(dated, 0);

  const std::vector<std::string> calls = {"W1AW",  "DL1ABC", "",     "W6XYZ", "KH6ABC", "K1ABC/MM",
                                          "IG9XX", "DL2XYZ", "QQ1Q", "ZZ1AB", "W1AW/6", "W1AW"};
  const std::string log = "<QSO_DATE:8>20240315<EOR>";
  adif::Reader reader(log);
  adif::Qso qso;
  ASSERT_TRUE(reader.Next(qso));
  // What Of gave for each resolved call the first time: it stays where it is, saying the same.
  std::vector<std::pair<const CheckResolutions::Resolved*, std::string>> first;
  for (std::size_t pass = 0; pass < 3; ++pass) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      // In order, backwards, then by a stride of 5.
      const std::size_t at = pass == 0   ? i
                             : pass == 1 ? calls.size() - 1 - i
                                         : i * 5 % calls.size();
      const std::string& call = calls[at];
      SCOPED_TRACE(call + ", pass " + std::to_string(pass));
      const CheckResolutions::Resolved& got = resolutions.Of(call, qso);
      const Resolution plain = resolver.Resolve(call);
      const std::string said = Said(got.resolution) + "#" + Said(got.texts) + "#" + Said(got.zones);
      const bool resolved = plain.Status == ResolutionStatus::Resolved;
      const EntityZones entity = resolved ? resolver.ZonesOfEntity(plain.Entry) : EntityZones();
      EXPECT_EQ(said, Said(plain) + "#" + Said(logcheck::ResolvedTexts(plain)) + "#" +
                          Said(resolved ? &entity : nullptr));
      if (resolved && pass == 0) first.emplace_back(&got, said);
    }
  }
  ASSERT_FALSE(first.empty());
  for (const auto& [kept, said] : first) {
    EXPECT_EQ(Said(kept->resolution) + "#" + Said(kept->texts) + "#" + Said(kept->zones), said);
  }
}

}  // namespace
}  // namespace corvane::cli

// Checking a log's QSOs against resolutions: verdicts per field, paths, the copy's changes and
// the summary.

#include "logcheck/log_check.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "adif/adif_reader.h"

namespace {

using namespace corvane;
using namespace corvane::logcheck;

// The first QSO of a log text.
adif::Qso Qso(const std::string& fields) {
  static std::string bytes;  // the views of the QSO point into it until the next call
  bytes = fields + "<EOR>";
  adif::Reader reader(bytes);
  adif::Qso qso;
  EXPECT_TRUE(reader.Next(qso));
  return qso;
}

Resolution Germany() {
  Resolution r;
  r.Status = ResolutionStatus::Resolved;
  r.Call = "DL1ABC";
  r.Country = "Fed. Rep. of Germany";
  r.Continent = "EU";
  r.CqZone = 14;
  r.ItuZone = 28;
  r.Lat = 51.0;
  r.Long = 10.0;
  return r;
}

std::string Changes(const QsoCheck& check) {
  std::string text;
  for (const adif::FieldValue& f : check.Changes.Set) text += f.Name + "=" + f.Value + " ";
  return text;
}

TEST(LogCheck, CountryIgnoresCasePunctuationAndBlanks) {
  EXPECT_TRUE(SameCountry("FED REP OF GERMANY", "Fed. Rep. of Germany"));
  EXPECT_TRUE(SameCountry("fed.rep.of germany", "Fed. Rep. of Germany"));
  EXPECT_TRUE(SameCountry(" Bonaire,Curacao ", "Bonaire, Curacao"));
  EXPECT_FALSE(SameCountry("Germany", "Fed. Rep. of Germany"));
  EXPECT_FALSE(SameCountry("Fed. Rep. of Germany X", "Fed. Rep. of Germany"));
  EXPECT_TRUE(SameCountry("", "..."));
}

TEST(LogCheck, VerdictsPerField) {
  struct Case {
    const char* name;
    const char* fields;
    Verdict country, cont, cqz, ituz, overall;
  };
  const Case cases[] = {
      {"all same, written otherwise",
       "<CALL:6>DL1ABC<country:18>FED REP OF GERMANY<CONT:2>eu<CQZ:2>14<ITUZ:3>028", Verdict::Same,
       Verdict::Same, Verdict::Same, Verdict::Same, Verdict::Same},
      {"all missing", "<CALL:6>DL1ABC", Verdict::MissingInLog, Verdict::MissingInLog,
       Verdict::MissingInLog, Verdict::MissingInLog, Verdict::MissingInLog},
      {"a wrong country and zone", "<CALL:6>DL1ABC<COUNTRY:7>Austria<CQZ:2>15", Verdict::Differs,
       Verdict::MissingInLog, Verdict::Differs, Verdict::MissingInLog, Verdict::Differs},
      {"a zone that is no number", "<CALL:6>DL1ABC<COUNTRY:7>Germany<CQZ:2>xx<ITUZ:0>",
       Verdict::Differs, Verdict::MissingInLog, Verdict::Differs, Verdict::Differs,
       Verdict::Differs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QsoCheck check = CheckQso(Qso(c.fields), Germany(), {});
    EXPECT_EQ(check.Fields[0].Result, c.country);
    EXPECT_EQ(check.Fields[1].Result, c.cont);
    EXPECT_EQ(check.Fields[2].Result, c.cqz);
    EXPECT_EQ(check.Fields[3].Result, c.ituz);
    EXPECT_EQ(check.Overall, c.overall);
  }
}

TEST(LogCheck, UnresolvedCallsAndEntriesWithoutZonesAreNotResolvable) {
  Resolution sea;
  sea.Status = ResolutionStatus::MaritimeMobile;
  const QsoCheck mm = CheckQso(Qso("<CALL:8>K1ABC/MM<COUNTRY:6>Canada"), sea, {"JO01", false});
  EXPECT_EQ(mm.Overall, Verdict::NotResolvable);
  for (const FieldCheck& f : mm.Fields) EXPECT_EQ(f.Result, Verdict::NotResolvable);
  EXPECT_EQ(mm.Fields[0].InLog, "Canada");
  EXPECT_EQ(Changes(mm), "");
  EXPECT_FALSE(mm.Path);

  Resolution noZones = Germany();
  noZones.CqZone.reset();
  noZones.ItuZone.reset();
  const QsoCheck check = CheckQso(Qso("<CALL:6>DL1ABC<CQZ:2>14"), noZones, {});
  EXPECT_EQ(check.Fields[2].Result, Verdict::NotResolvable);
  EXPECT_EQ(check.Fields[3].Result, Verdict::NotResolvable);
  EXPECT_EQ(check.Overall, Verdict::MissingInLog);
  EXPECT_EQ(Changes(check), "COUNTRY=Fed. Rep. of Germany CONT=EU ");
}

TEST(LogCheck, PathsFromTheQsosLocatorsElseTheOperatorsAndTheEntity) {
  struct Case {
    const char* name;
    const char* fields;
    const char* myGrid;
    Target target;
    bool hasPath;
    Paths expected;
  };
  const Paths toEntity = PathsFrom("JO01", 51.0, 10.0);
  const Paths toGrid = PathsFrom("JO01", 52.5, 13.0);  // JO62's centre
  const Paths fromQsoGrid = PathsFrom("IO91", 51.0, 10.0);
  const Case cases[] = {
      {"entity from My Grid", "<CALL:6>DL1ABC", "JO01", Target::Entity, true, toEntity},
      {"gridsquare", "<CALL:6>DL1ABC<GRIDSQUARE:4>jo62", "JO01", Target::Gridsquare, true, toGrid},
      {"gridsquare of 8", "<CALL:6>DL1ABC<GRIDSQUARE:8>JO62MM55", "JO01", Target::Gridsquare, true,
       PathsFrom("JO01", 52.0 + 12 / 24.0 + 5.5 / 240, 12.0 + 12 / 12.0 + 5.5 / 120)},
      {"a gridsquare that is no locator", "<CALL:6>DL1ABC<GRIDSQUARE:3>JO6", "JO01", Target::Entity,
       true, toEntity},
      {"my gridsquare first", "<CALL:6>DL1ABC<MY_GRIDSQUARE:4>IO91", "JO01", Target::Entity, true,
       fromQsoGrid},
      {"my gridsquare without My Grid", "<CALL:6>DL1ABC<MY_GRIDSQUARE:6>io91aa", "", Target::Entity,
       true, PathsFrom("IO91AA", 51.0, 10.0)},
      {"no locator at all", "<CALL:6>DL1ABC<MY_GRIDSQUARE:2>IO", "", Target::Entity, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QsoCheck check = CheckQso(Qso(c.fields), Germany(), {c.myGrid, false});
    EXPECT_EQ(check.PathTo, c.target);
    ASSERT_EQ(check.Path.has_value(), c.hasPath);
    if (!c.hasPath) continue;
    EXPECT_EQ(check.Path->ShortBearing, c.expected.ShortBearing);
    EXPECT_EQ(check.Path->ShortDistance, c.expected.ShortDistance);
  }
}

TEST(LogCheck, TwoStationsInOneSquareAreNoDistanceApart) {
  // From the centre of the own square to the centre of the other, whatever their sizes.
  const char* const fields[] = {"<CALL:6>DL1ABC<GRIDSQUARE:4>JO01<MY_GRIDSQUARE:4>jo01",
                                "<CALL:6>DL1ABC<GRIDSQUARE:6>JO01MM<MY_GRIDSQUARE:6>JO01mm",
                                "<CALL:6>DL1ABC<GRIDSQUARE:8>JO01MM55<MY_GRIDSQUARE:8>JO01MM55"};
  for (const char* qso : fields) {
    SCOPED_TRACE(qso);
    const QsoCheck check = CheckQso(Qso(qso), Germany(), {"", false});
    ASSERT_TRUE(check.Path.has_value());
    EXPECT_EQ(check.Path->ShortDistance, 0);
  }
}

TEST(LogCheck, ChangesFillMissingFieldsAndOverwriteOnlyThoseThatDiffer) {
  const Paths path = PathsFrom("JO01", 51.0, 10.0);
  const std::string distance = std::to_string(static_cast<long long>(path.ShortDistance));
  const std::string bearing = std::to_string(static_cast<long long>(path.ShortBearing));
  const std::string all =
      "COUNTRY=Fed. Rep. of Germany CONT=EU CQZ=14 ITUZ=28 DISTANCE=" + distance +
      " ANT_AZ=" + bearing + " ";
  EXPECT_EQ(Changes(CheckQso(Qso("<CALL:6>DL1ABC"), Germany(), {"JO01", false})), all);

  const std::string present =
      "<CALL:6>DL1ABC<COUNTRY:18>FED REP OF GERMANY<CONT:2>EU<CQZ:2>15"
      "<ITUZ:2>28<DISTANCE:" +
      std::to_string(distance.size() + 2) + ">" + distance + ".3<ANT_AZ:1>7";
  const QsoCheck kept = CheckQso(Qso(present), Germany(), {"JO01", false});
  EXPECT_EQ(Changes(kept), "");
  EXPECT_FALSE(kept.Changes.Overwrite);
  const QsoCheck overwritten = CheckQso(Qso(present), Germany(), {"JO01", true});
  EXPECT_EQ(Changes(overwritten), "CQZ=14 ANT_AZ=" + bearing + " ");
  EXPECT_TRUE(overwritten.Changes.Overwrite);
}

TEST(LogCheck, SummaryCountsAndListsEntitiesPerBand) {
  Summary summary;
  Resolution japan = Germany();
  japan.Country = "Japan";
  Resolution none;
  const std::pair<const char*, const Resolution*> qsos[] = {
      {"<CALL:6>DL1ABC<BAND:3>20m<COUNTRY:7>Austria", &japan},
      {"<CALL:6>DL1ABC<BAND:3>20M", &japan},
      {"<CALL:6>DL1ABC<BAND:3>40m<COUNTRY:20>Fed. Rep. of Germany<CONT:2>EU<CQZ:2>14<ITUZ:2>28",
       nullptr},
      {"<CALL:6>DL1ABC", nullptr},
      {"<CALL:6>QQ1ABC<BAND:3>40m", &none},
  };
  const Resolution germany = Germany();
  for (const auto& [fields, resolution] : qsos) {
    const Resolution& r = resolution ? *resolution : germany;
    summary.Add(CheckQso(Qso(fields), r, {}), r);
  }
  EXPECT_EQ(SummaryLines(summary),
            (std::vector<std::string>{"QSOs read: 5", "QSOs that differ: 1", "fields missing: 11",
                                      "entities worked: 2: Fed. Rep. of Germany; Japan",
                                      "  no band: 1: Fed. Rep. of Germany", "  20m: 1: Japan",
                                      "  40m: 1: Fed. Rep. of Germany"}));
}

TEST(LogCheck, SummaryListsWhatEveryQsoAddsWhateverItMetBefore) {
  // Many QSOs over more bands than the summary keeps track of, entries met again on the same
  // band and on others, and one entry number that answers with two names: the sets are those
  // of every QSO added, as a plain walk over them gives.
  Summary summary;
  std::set<std::string> entities;
  std::map<std::string, std::set<std::string>> byBand;
  for (int i = 0; i < 3000; ++i) {
    Resolution r;
    r.Status = i % 17 == 0 ? ResolutionStatus::NotResolvable : ResolutionStatus::Resolved;
    r.Entry = i % 41 == 0 ? -1 : i % 23;
    r.Country = "Entity " + std::to_string(i % 23) + (i % 7 == 0 ? " (b)" : "");
    QsoCheck check;
    check.Band = (i % 5 == 0 ? " " : "") + std::to_string(i % 97) + (i % 3 == 0 ? "M" : "m");
    summary.Add(check, r);
    if (r.Status != ResolutionStatus::Resolved) continue;
    entities.insert(r.Country);
    std::string band = std::to_string(i % 97) + "m";
    byBand[band].insert(r.Country);
  }
  EXPECT_EQ(summary.Entities, entities);
  EXPECT_EQ(summary.EntitiesByBand, byBand);
  EXPECT_EQ(summary.QsosRead, 3000U);
}

}  // namespace

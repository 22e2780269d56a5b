// Checking a log's QSOs against resolutions: verdicts per field, paths, the copy's changes and
// the summary.

#include "logcheck/log_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "adif/adif_reader.h"
#include "adif/adif_writer.h"

namespace {

using namespace corvane;
using namespace corvane::logcheck;

// The first QSO of a log text.
adif::Qso Qso(const std::string& fields) {
  static std::string bytes;  // the views of the QSO point into it until the next call
  // The end-of-record tag is added here, so callers pass only fields. Assigning to the shared
  // buffer overwrites the record of the call before, so a test must be done with one QSO's views
  // before it asks for the next.
  bytes = fields + "<EOR>";
  adif::Reader reader(bytes);
  adif::Qso qso;
  // A non-fatal check, because the fatal ASSERT macros return without a value and cannot stand in
  // a function that returns one.
  EXPECT_TRUE(reader.Next(qso));
  return qso;
}

// The base that the other resolutions below copy and alter. It has no DXCC code, and tests rely on
// that: their expected changes name no DXCC, and the summaries list this country among the
// entities without a code. A code set here would also reach every copy that does not set its own.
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

// The changes as NAME=value, each field given as the copy adds it being that of its value.
std::string Changes(const QsoCheck& check) {
  // The fields are written in the order of Set, each followed by a blank, so expected texts fix
  // that order too and end in a blank.
  std::string text;
  for (const adif::FieldChange& f : check.Changes.Set) {
    const std::string value = f.Number ? std::to_string(*f.Number) : std::string(f.Text);
    // The ready-made form is compared only where there is one; a change with an empty Added still
    // goes into the text.
    if (!f.Added.empty()) {
      EXPECT_EQ(f.Added, adif::AddedField(f.Name, value));
    }
    text += std::string(f.Name) + "=" + value + " ";
  }
  return text;
}

// What remains after dropping case, punctuation and blanks must match as a whole: a beginning in
// common is not enough, as the name with an X at its end shows. Two names with nothing left, such
// as an empty one and three dots, count as the same.
TEST(LogCheck, CountryIgnoresCasePunctuationAndBlanks) {
  EXPECT_TRUE(SameCountry("FED REP OF GERMANY", "Fed. Rep. of Germany"));
  EXPECT_TRUE(SameCountry("fed.rep.of germany", "Fed. Rep. of Germany"));
  EXPECT_TRUE(SameCountry(" Bonaire,Curacao ", "Bonaire, Curacao"));
  EXPECT_FALSE(SameCountry("Germany", "Fed. Rep. of Germany"));
  EXPECT_FALSE(SameCountry("Fed. Rep. of Germany X", "Fed. Rep. of Germany"));
  EXPECT_TRUE(SameCountry("", "..."));
}

// Zones are compared as numbers, so 028 is 28. A field that is there but empty, as ITUZ in the
// last case, differs rather than being missing. One field that differs decides the overall
// verdict, also over missing fields and an unknown name.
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
      {"a zone that is no number, a name of no entity",
       "<CALL:6>DL1ABC<COUNTRY:7>Germany<CQZ:2>xx<ITUZ:0>", Verdict::UnknownName,
       Verdict::MissingInLog, Verdict::Differs, Verdict::Differs, Verdict::Differs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QsoCheck check = CheckQso(Qso(c.fields), Germany(), {});
    // The places in Fields are fixed: country, continent, CQ zone, ITU zone. The DXCC code has a
    // member of its own.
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
  // My Grid is given, so only the lack of a resolved entity can be the reason that there is no
  // path. What the log says is still kept in InLog, for show beside the verdict.
  const QsoCheck mm = CheckQso(Qso("<CALL:8>K1ABC/MM<COUNTRY:6>Canada"), sea, {"JO01", false});
  EXPECT_EQ(mm.Overall, Verdict::NotResolvable);
  for (const FieldCheck& f : mm.Fields) EXPECT_EQ(f.Result, Verdict::NotResolvable);
  EXPECT_EQ(mm.Fields[0].InLog, "Canada");
  EXPECT_EQ(Changes(mm), "");
  EXPECT_FALSE(mm.Path);

  // A zone the entity lacks is neither judged nor filled in, even though the log has CQZ 14. The
  // two zones do not pull down the overall verdict, which comes from the missing country and
  // continent.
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
  // The expected paths come from PathsFrom itself, so this test fixes which two ends a check picks
  // and leaves the geometry alone. 51, 10 is the position in Germany's resolution.
  const Paths toEntity = PathsFrom("JO01", 51.0, 10.0);
  const Paths toGrid = PathsFrom("JO01", 52.5, 13.0);  // JO62's centre
  const Paths fromQsoGrid = PathsFrom("IO91", 51.0, 10.0);
  // A locator in the log goes before the setting or the entity, but only if it is a whole one: JO6
  // falls back to the entity, and IO with no My Grid leaves no start and so no path. For JO62MM55
  // the end is the centre of the extended square: M adds 12 / 24 of a degree of latitude and 12 /
  // 12 of longitude, and each 5 counts with its half.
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
    // Without a path the expected one is empty and check.Path must not be dereferenced.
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
    // My Grid is left empty, so both ends must come from the QSO's own fields. The two locators in
    // a QSO differ in case in the first two records, which must not move either centre, or the
    // distance would not be exactly 0.
    const QsoCheck check = CheckQso(Qso(qso), Germany(), {"", false});
    ASSERT_TRUE(check.Path.has_value());
    EXPECT_EQ(check.Path->ShortDistance, 0);
  }
}

TEST(LogCheck, ChangesFillMissingFieldsAndOverwriteOnlyThoseThatDiffer) {
  const Paths path = PathsFrom("JO01", 51.0, 10.0);
  // The casts drop any fraction, since the copy's fields are expected as whole numbers.
  const std::string distance = std::to_string(static_cast<long long>(path.ShortDistance));
  const std::string bearing = std::to_string(static_cast<long long>(path.ShortBearing));
  const std::string all =
      "COUNTRY=Fed. Rep. of Germany CONT=EU CQZ=14 ITUZ=28 DISTANCE=" + distance +
      " ANT_AZ=" + bearing + " ";
  EXPECT_EQ(Changes(CheckQso(Qso("<CALL:6>DL1ABC"), Germany(), {"JO01", false})), all);

  // A log that has every field: CQZ 15 and ANT_AZ 7 differ from the resolution and the path. The
  // distance is the right one with .3 after it, which is still taken as the same, and the + 2 in
  // its length counts those two characters.
  const std::string present =
      "<CALL:6>DL1ABC<COUNTRY:18>FED REP OF GERMANY<CONT:2>EU<CQZ:2>15"
      "<ITUZ:2>28<DISTANCE:" +
      std::to_string(distance.size() + 2) + ">" + distance + ".3<ANT_AZ:1>7";
  const QsoCheck kept = CheckQso(Qso(present), Germany(), {"JO01", false});
  // Without the overwrite option a field that differs is left as it is, so nothing is to be
  // changed although the check found differences.
  EXPECT_EQ(Changes(kept), "");
  EXPECT_FALSE(kept.Changes.Overwrite);
  const QsoCheck overwritten = CheckQso(Qso(present), Germany(), {"JO01", true});
  // Only the two that differ are written again; the distance with its fraction and the country in
  // capitals stay as the log has them.
  EXPECT_EQ(Changes(overwritten), "CQZ=14 ANT_AZ=" + bearing + " ");
  EXPECT_TRUE(overwritten.Changes.Overwrite);
}

TEST(LogCheck, SummaryCountsAndListsEntitiesPerBand) {
  // The 11 missing fields are 3 of the first QSO, which has a country, 4 of the second, none of
  // the third and 4 of the fourth. The last QSO is unresolved: it counts as read and adds neither
  // an entity nor a missing field. 20m and 20M are one band, and a null resolution in the list
  // stands for Germany.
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
  // A named object, because the loop binds a reference to it or to one of the listed resolutions
  // instead of copying.
  const Resolution germany = Germany();
  for (const auto& [fields, resolution] : qsos) {
    const Resolution& r = resolution ? *resolution : germany;
    summary.Add(CheckQso(Qso(fields), r, {}), r);
  }
  EXPECT_EQ(
      SummaryLines(summary),
      (std::vector<std::string>{
          "QSOs read: 5", "QSOs that differ: 1", "fields missing: 11",
          "entities worked: 2: Fed. Rep. of Germany; Japan", "  no band: 1: Fed. Rep. of Germany",
          "  20m: 1: Japan", "  40m: 1: Fed. Rep. of Germany",
          "DXCC entities: worked 0, confirmed 0", "WAE-only entities worked (not counted above): 0",
          "entities without a DXCC code: 2: Fed. Rep. of Germany; Japan"}));
}

// The resolution of a call of the United States, with its DXCC code, and of Sicily, an entity
// of the WAE list only.
Resolution UnitedStates() {
  Resolution r = Germany();
  r.Country = "United States of America";
  r.Continent = "NA";
  r.CqZone = 5;
  r.ItuZone = 8;
  r.Dxcc = 291;
  r.DxccEntity = "United States of America";
  return r;
}
// Here Country and DxccEntity differ: the code 248 and the name Italy belong to the DXCC parent,
// and Sicily is counted only in the WAE list. Tests that make the parent itself set Country to
// Italy and clear WaeOnly.
Resolution Sicily() {
  Resolution r = Germany();
  r.Country = "Sicily";
  r.WaeOnly = true;
  r.CqZone = 15;
  r.ItuZone = 28;
  r.Dxcc = 248;
  r.DxccEntity = "Italy";
  return r;
}

TEST(LogCheck, CountryDxccAndZonesAreJudgedByEntity) {
  struct Case {
    const char* name;
    const char* fields;
    bool sicily;  // else the United States
    Verdict country, cqz, dxcc, overall;
  };
  // The zones of all entries of the entity, first CQ, then ITU. A zone in the log that is not the
  // resolved 5 but is in this set, such as 3, is Possible; 9 is not in it and Differs.
  const EntityZones usZones{{3, 4, 5}, {6, 7, 8}};
  // None of these records has a continent or an ITU zone, so MissingInLog is the best overall
  // verdict they can get. An unknown name outranks missing fields and a difference outranks both.
  // A code is compared as a number, so 0291 is 291, and a WAE entity accepts its own name as well
  // as its DXCC parent's.
  const Case cases[] = {
      {"another spelling of the same entity", "<COUNTRY:13>United States<DXCC:3>291<CQZ:1>5", false,
       Verdict::Same, Verdict::Same, Verdict::Same, Verdict::MissingInLog},
      {"case, punctuation and blanks", "<COUNTRY:24>UNITED-STATES OF AMERICA", false, Verdict::Same,
       Verdict::MissingInLog, Verdict::MissingInLog, Verdict::MissingInLog},
      {"another entity", "<COUNTRY:6>Canada<DXCC:1>1", false, Verdict::Differs,
       Verdict::MissingInLog, Verdict::Differs, Verdict::Differs},
      {"a name of no entity", "<COUNTRY:7>Merica!<DXCC:4>0291", false, Verdict::UnknownName,
       Verdict::MissingInLog, Verdict::Same, Verdict::UnknownName},
      {"a zone another entry carries", "<CQZ:1>3<DXCC:3>291", false, Verdict::MissingInLog,
       Verdict::Possible, Verdict::Same, Verdict::MissingInLog},
      {"a zone no entry carries", "<CQZ:1>9<DXCC:3>291", false, Verdict::MissingInLog,
       Verdict::Differs, Verdict::Same, Verdict::Differs},
      {"the DXCC parent for a WAE entity", "<COUNTRY:5>Italy<DXCC:3>248<CQZ:2>15", true,
       Verdict::Same, Verdict::Same, Verdict::Same, Verdict::MissingInLog},
      {"the WAE entity itself", "<COUNTRY:6>SICILY<DXCC:3>248", true, Verdict::Same,
       Verdict::MissingInLog, Verdict::Same, Verdict::MissingInLog},
      {"a DXCC that is no number", "<COUNTRY:6>Sicily<DXCC:2>xx", true, Verdict::Same,
       Verdict::MissingInLog, Verdict::Differs, Verdict::Differs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QsoCheck check = CheckQso(Qso(std::string("<CALL:4>W1AW") + c.fields),
                                    c.sicily ? Sicily() : UnitedStates(), {}, &usZones);
    EXPECT_EQ(check.Fields[0].Result, c.country);
    EXPECT_EQ(check.Fields[2].Result, c.cqz);
    EXPECT_EQ(check.Dxcc.Result, c.dxcc);
    EXPECT_EQ(check.Overall, c.overall);
  }
  // Without the entity's zones, another zone differs.
  EXPECT_EQ(CheckQso(Qso("<CALL:4>W1AW<CQZ:1>3"), UnitedStates(), {}).Fields[2].Result,
            Verdict::Differs);
}

TEST(LogCheck, TheCopyKeepsNamesOfTheSameEntityAndNeverWritesAWaeName) {
  const EntityZones usZones{{3, 4, 5}, {6, 7, 8}};
  struct Case {
    const char* name;
    const char* fields;
    bool sicily;
    const char* changes;  // with Overwrite; the paths left out (no locator)
  };
  // Overwriting is on, so what stays is kept by its verdict: another spelling of the country, and
  // CQZ 4, which another entry carries. Where a country must be written for Sicily, it is Italy,
  // the name that goes with code 248.
  const Case cases[] = {
      {"the same entity, spelled otherwise",
       "<COUNTRY:13>United States<DXCC:3>291<CQZ:1>4"
       "<CONT:2>NA<ITUZ:1>8",
       false, ""},
      {"missing: DXCC added", "<COUNTRY:13>United States<CONT:2>NA<CQZ:1>5<ITUZ:1>8", false,
       "DXCC=291 "},
      {"another entity and number", "<COUNTRY:6>Canada<DXCC:1>1<CONT:2>NA<CQZ:1>5<ITUZ:1>8", false,
       "COUNTRY=United States of America DXCC=291 "},
      {"a name of no entity", "<COUNTRY:7>Merica!<DXCC:3>291<CONT:2>NA<CQZ:1>5<ITUZ:1>8", false,
       "COUNTRY=United States of America "},
      {"a WAE entity: its DXCC parent's name", "<DXCC:3>248<CONT:2>EU<CQZ:2>15<ITUZ:2>28", true,
       "COUNTRY=Italy "},
      {"the WAE name kept where the log has it",
       "<COUNTRY:6>Sicily<DXCC:3>248<CONT:2>EU<CQZ:2>15"
       "<ITUZ:2>28",
       true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A named object that lives as long as the check read below; a temporary would be gone at the
    // end of the statement that makes the check.
    const Resolution resolution = c.sicily ? Sicily() : UnitedStates();
    const QsoCheck check =
        CheckQso(Qso(std::string("<CALL:4>W1AW") + c.fields), resolution, {"", true}, &usZones);
    EXPECT_EQ(Changes(check), c.changes);
  }
}

TEST(LogCheck, SummaryCountsDxccEntitiesWorkedAndConfirmedPerBandAndModeGroup) {
  // Code 291 is worked twice on 20m, in CW and phone, and confirmed by the first QSO only, so
  // phone shows 0 confirmed. Sicily counts as 248 on 40m, confirmed through LoTW with a small y.
  // Italy itself brings 248 to 20m, unconfirmed and without a mode, so 20m has 2 worked and 1
  // confirmed, while the total remains 2 and 2.
  Summary summary;
  Resolution own = Germany();
  own.Country = "Example Land";
  const std::pair<const char*, Resolution> qsos[] = {
      {"<BAND:3>20m<MODE:2>CW<QSL_RCVD:1>Y", UnitedStates()},
      {"<BAND:3>20m<MODE:3>SSB<LOTW_QSL_RCVD:1>N", UnitedStates()},
      {"<BAND:3>40m<MODE:3>FT8<LOTW_QSL_RCVD:1>y", Sicily()},
      {"<BAND:3>40m<MODE:3>USB", Germany()},  // no code: apart
      {"<BAND:3>40m<MODE:4>RTTY", own},
  };
  // The DXCC parent as an entity of its own: it shares code 248 with Sicily and must not appear in
  // the WAE line.
  Resolution italy = Sicily();
  italy.Country = "Italy";
  italy.WaeOnly = false;
  for (const auto& [fields, resolution] : qsos) {
    summary.Add(CheckQso(Qso(std::string("<CALL:4>W1AW") + fields), resolution, {}), resolution);
  }
  summary.Add(CheckQso(Qso("<CALL:4>I1AA<BAND:3>20m"), italy, {}), italy);
  const std::vector<std::string> lines = SummaryLines(summary);
  // The DXCC part ends the summary, so it is taken from the back. One line more or less in it
  // shifts this window and fails the comparison.
  const std::vector<std::string> dxcc(lines.end() - 9, lines.end());
  const std::string deleted =
      "deleted DXCC entities (not counted above): worked 2, confirmed 1: "
      "CANAL ZONE; PAPUA TERRITORY";
  EXPECT_EQ(dxcc, (std::vector<std::string>{
                      "DXCC entities: worked 2, confirmed 2",
                      "  20m: worked 2, confirmed 1",
                      "  40m: worked 1, confirmed 1",
                      "  CW: worked 1, confirmed 1",
                      "  phone: worked 1, confirmed 0",
                      "  data: worked 1, confirmed 1",
                      "  no mode: worked 1, confirmed 0",
                      "WAE-only entities worked (not counted above): 1: Sicily",
                      "entities without a DXCC code: 2: Example Land; Fed. Rep. of Germany",
                  }));
}

// Club Log's data resolve a QSO made while Papua Territory existed to that deleted entity.
Resolution PapuaTerritory() {
  Resolution r = Germany();
  r.Country = "PAPUA TERRITORY";
  r.Continent = "OC";
  r.CqZone = 28;
  r.Dxcc = 198;
  r.DxccEntity = "PAPUA TERRITORY";
  r.FromClubLog = true;
  r.DeletedEntity = true;
  return r;
}

TEST(LogCheck, SummaryCountsDeletedEntitiesApart) {
  // Papua Territory is confirmed on 20m CW but not on 40m, and Canal Zone is only worked, hence 2
  // worked and 1 confirmed, with 2 and 0 on 40m. The current entity's lines show 1 everywhere, so
  // nothing deleted leaks into them. All of these have codes, so the line for entities without one
  // does not appear.
  Summary summary;
  Resolution canalZone = PapuaTerritory();
  canalZone.Country = canalZone.DxccEntity = "CANAL ZONE";
  canalZone.Dxcc = 44;
  const std::pair<const char*, Resolution> qsos[] = {
      {"<BAND:3>20m<MODE:2>CW<QSL_RCVD:1>Y", UnitedStates()},
      {"<BAND:3>20m<MODE:2>CW<QSL_RCVD:1>Y", PapuaTerritory()},
      {"<BAND:3>40m<MODE:3>SSB", PapuaTerritory()},
      {"<BAND:3>40m<MODE:3>SSB", canalZone},
  };
  for (const auto& [fields, resolution] : qsos) {
    summary.Add(CheckQso(Qso(std::string("<CALL:4>VK9A") + fields), resolution, {}), resolution);
  }
  const std::vector<std::string> lines = SummaryLines(summary);
  // Fatal on purpose: with fewer than nine lines, end() - 9 below would point before the
  // beginning.
  ASSERT_GE(lines.size(), 9U);
  const std::vector<std::string> dxcc(lines.end() - 9, lines.end());
  const std::string deleted =
      "deleted DXCC entities (not counted above): worked 2, confirmed 1: "
      "CANAL ZONE; PAPUA TERRITORY";
  EXPECT_EQ(dxcc, (std::vector<std::string>{
                      "DXCC entities: worked 1, confirmed 1",
                      "  20m: worked 1, confirmed 1",
                      "  CW: worked 1, confirmed 1",
                      "WAE-only entities worked (not counted above): 0",
                      deleted,
                      "  20m: worked 1, confirmed 1",
                      "  40m: worked 2, confirmed 0",
                      "  CW: worked 1, confirmed 1",
                      "  phone: worked 2, confirmed 0",
                  }));
}

TEST(LogCheck, ClubLogNamesOfDeletedEntitiesAreJudgedByTheirCode) {
  // Names the DXCC table lacks, as Club Log's data give them, by ComparableEntityName.
  const std::map<std::string, int, std::less<>> clubLogNames = {{"PAPUATERRITORY", 198},
                                                                {"CANALZONE", 44}};
  Resolution norfolk = Germany();
  norfolk.Country = "Norfolk Island";
  norfolk.Dxcc = 189;
  norfolk.DxccEntity = "Norfolk Island";
  struct Case {
    const char* name;
    const char* fields;
    Resolution resolution;
    bool withClubLog;
    Verdict country, dxcc;
  };
  // A known name is judged by its code: Canal Zone gives 44, not 198, and so differs, while a name
  // in neither table is only unknown. The last case leaves the extra names out, which turns the
  // same country from Differs into UnknownName; the DXCC field is judged by its number either way.
  const Case cases[] = {
      {"the deleted entity resolved", "<COUNTRY:15>Papua Territory<DXCC:3>198", PapuaTerritory(),
       true, Verdict::Same, Verdict::Same},
      {"another deleted entity", "<COUNTRY:10>Canal Zone<DXCC:2>44", PapuaTerritory(), true,
       Verdict::Differs, Verdict::Differs},
      {"a deleted entity where a current one is resolved", "<COUNTRY:15>Papua Territory<DXCC:3>198",
       norfolk, true, Verdict::Differs, Verdict::Differs},
      {"a current entity where a deleted one is resolved", "<COUNTRY:14>Norfolk Island<DXCC:3>189",
       PapuaTerritory(), true, Verdict::Differs, Verdict::Differs},
      {"a name neither knows", "<COUNTRY:5>Papua<DXCC:3>198", PapuaTerritory(), true,
       Verdict::UnknownName, Verdict::Same},
      {"without Club Log's names", "<COUNTRY:15>Papua Territory<DXCC:3>198", norfolk, false,
       Verdict::UnknownName, Verdict::Differs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckOptions options;
    // The options hold a pointer to the map, so the map must outlive the checks; left unset, only
    // the built-in names are known.
    if (c.withClubLog) options.MoreEntityNames = &clubLogNames;
    const QsoCheck check =
        CheckQso(Qso(std::string("<CALL:5>VK9AB") + c.fields), c.resolution, options);
    EXPECT_EQ(check.Fields[0].Result, c.country);
    EXPECT_EQ(check.Dxcc.Result, c.dxcc);
  }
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
    // Entry numbers repeat every 23 QSOs, while the name gets its (b) at every seventh, so a
    // number alone does not tell the name. Entry -1 comes with ordinary names too, and those must
    // still be counted.
    r.Entry = i % 41 == 0 ? -1 : i % 23;
    r.Country = "Entity " + std::to_string(i % 23) + (i % 7 == 0 ? " (b)" : "");
    QsoCheck check;
    // Named so that the text lives until Add has read the band. QSO 15 writes " 15M", which must
    // count under 15m. The steps 5, 3 and 97 share no factor, so each band turns up in all four
    // spellings within the 3000 QSOs.
    const std::string written =
        (i % 5 == 0 ? " " : "") + std::to_string(i % 97) + (i % 3 == 0 ? "M" : "m");
    check.Band = written;
    summary.Add(check, r);
    // Left out of the plain walk only after Add has had it: an unresolved QSO counts as read, so
    // the total is still 3000.
    if (r.Status != ResolutionStatus::Resolved) continue;
    entities.insert(r.Country);
    std::string band = std::to_string(i % 97) + "m";
    byBand[band].insert(r.Country);
  }
  EXPECT_EQ(summary.Entities, entities);
  EXPECT_EQ(summary.EntitiesByBand, byBand);
  EXPECT_EQ(summary.QsosRead, 3000U);
}

// Everything a check says, as one text, so that two checks compare whole.
std::string Said(const QsoCheck& check) {
  std::string text;
  for (const std::string_view written :
       {check.Call, check.Date, check.Time, check.Band, check.Mode}) {
    text.append(written).append("|");
  }
  text += std::string(check.Confirmed ? "confirmed" : "-") + "|" +
          std::string(VerdictText(check.Overall));
  auto add = [&text](const FieldCheck& field) {
    // An absent field is written as (none), so that it does not look like one that is there but
    // empty.
    text += "|" + std::string(field.InLog.value_or("(none)")) + ">" + std::string(field.Resolved) +
            ":" + std::string(VerdictText(field.Result));
  };
  for (const FieldCheck& field : check.Fields) add(field);
  add(check.Dxcc);
  text += "|" + std::to_string(static_cast<int>(check.PathTo));
  if (check.Path) {
    text += "|" + std::to_string(check.Path->ShortBearing) + "/" +
            std::to_string(check.Path->ShortDistance);
  }
  return text + "|" + Changes(check) + (check.Changes.Overwrite ? "overwrite" : "");
}

TEST(LogCheck, OneCheckerOverALogGivesWhatAFreshOneGivesForEachQso) {
  // A run checks every QSO with one Checker, which keeps what it met (names, squares, paths,
  // the storage of the changes): each QSO, met after the others, gets what a Checker of its
  // own gives it.
  const EntityZones usZones{{3, 4, 5}, {6, 7, 8}};
  Resolution unresolved;
  unresolved.Status = ResolutionStatus::NotResolvable;
  const std::pair<const char*, Resolution> qsos[] = {
      {"<CALL:4>W1AW<BAND:3>20m", UnitedStates()},  // every change
      {"<CALL:4>W1AW<COUNTRY:13>United States<CONT:2>NA<CQZ:1>5<ITUZ:1>8<DXCC:3>291"
       "<GRIDSQUARE:4>FN31<DISTANCE:4>5500<ANT_AZ:3>290",
       UnitedStates()},  // few or none
      {"<CALL:4>W1AW<COUNTRY:13>UNITED STATES<CQZ:1>3", UnitedStates()},
      {"<CALL:4>W1AW<COUNTRY:13>united states<GRIDSQUARE:4>FN31", UnitedStates()},
      {"<CALL:6>DL1ABC<COUNTRY:13>United States<CQZ:1>3", Germany()},
      {"<CALL:6>DL1ABC<COUNTRY:7>Merica!<GRIDSQUARE:6>JO62qm", Germany()},
      {"<CALL:4>W1AW<COUNTRY:7>Merica!<MY_GRIDSQUARE:4>JO01<GRIDSQUARE:4>FN31", UnitedStates()},
      {"<CALL:4>I1AA<COUNTRY:6>Sicily<MODE:3>SSB<QSL_RCVD:1>Y", Sicily()},
      {"<CALL:4>I1AA<COUNTRY:5>Italy<MODE:2>CW", Sicily()},
      {"<CALL:4>I1AA<GRIDSQUARE:4>jo62", Sicily()},
      {"<CALL:4>XX1X<COUNTRY:6>Canada", unresolved},
      {"<CALL:6>DL1ABC<COUNTRY:6>Canada<DXCC:1>1<BAND:3>40M", Germany()},
      {"<CALL:4>W1AW", UnitedStates()},
  };
  for (const bool overwrite : {false, true}) {
    const CheckOptions options{"JO01", overwrite};
    // One Checker for each setting, kept through both passes. In the second pass it has already
    // met every QSO, so the first record is now checked after all the others.
    Checker checker(options);
    // Declared outside the loops so that the same result object is filled again and again.
    // Anything left from the QSO before, such as a path or a change, would show in the comparison.
    QsoCheck check;
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& [fields, resolution] : qsos) {
        SCOPED_TRACE(std::string(fields) + (overwrite ? ", overwrite" : ""));
        // Made once and given to both checks: another call of Qso would replace the bytes that
        // this one's views point into.
        const adif::Qso qso = Qso(fields);
        const ResolvedTexts texts(resolution);
        checker.Check(qso, resolution, texts, check, &usZones);
        EXPECT_EQ(Said(check), Said(CheckQso(qso, resolution, options, &usZones)));
      }
    }
  }
}

// Adds 4000 QSOs, QSO i on bandOf(i) with modeOf(i), to a summary: entries met again on the same
// band and mode group, confirmed and not, and entry numbers that answer with two codes. The DXCC
// sets are those of every QSO added, as a plain walk over them gives (the band trimmed and in
// lower case).
void ExpectDxccSetsOfEveryQso(const std::function<std::string(int)>& bandOf,
                              const std::function<std::string(int)>& modeOf) {
  Summary summary;
  std::map<std::string, std::pair<std::set<int>, std::set<int>>> expected;  // worked, confirmed
  for (int i = 0; i < 4000; ++i) {
    Resolution r;
    r.Status = i % 19 == 0 ? ResolutionStatus::NotResolvable : ResolutionStatus::Resolved;
    // The same entry number can bring two codes: QSO 4 has entry 4 and code 104, QSO 33 has entry
    // 4 and code 404. The two ranges, 100 to 128 and 400 to 428, never overlap, so a code taken
    // from the entry number alone shows up as wrong.
    r.Entry = i % 43 == 0 ? -1 : i % 29;
    r.Country = "Entity " + std::to_string(i % 29);
    r.Dxcc = 100 + i % 29 + (i % 11 == 0 ? 300 : 0);
    QsoCheck check;
    const std::string written = bandOf(i);
    const std::string modeWritten = modeOf(i);
    check.Band = written;
    check.Mode = modeWritten;
    // Confirmation follows other steps than the entries and codes do, so a code already worked on
    // a band can be confirmed later, and the summary must not skip such a QSO as already met.
    check.Confirmed = i % 4 == 0 || i % 13 == 0;
    summary.Add(check, r);
    if (r.Status != ResolutionStatus::Resolved) continue;
    std::string lowered;
    for (const char c : written) {
      // Dropping every blank is the same as trimming here, because the bands these tests write
      // have blanks in front only.
      if (c != ' ') lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Each resolved QSO counts in three places. The mode key comes from ModeGroup itself, so this
    // checks the counting and not which mode belongs to which group.
    for (const std::string& key :
         {std::string("all"), "band " + lowered, "mode " + std::string(ModeGroup(check.Mode))}) {
      // Naming the key also creates its entry, so a band that is worked but never confirmed is
      // expected with an empty confirmed set.
      expected[key].first.insert(*r.Dxcc);
      if (check.Confirmed) expected[key].second.insert(*r.Dxcc);
    }
  }
  // The summary's sets are put under the same keys. The words before band and mode keep the two
  // kinds apart, and comparing whole maps also catches a band or group the summary has too many.
  std::map<std::string, std::pair<std::set<int>, std::set<int>>> counted;
  counted["all"] = {summary.DxccEntities.Worked, summary.DxccEntities.Confirmed};
  for (const auto& [band, dxcc] : summary.DxccByBand) {
    counted["band " + band] = {dxcc.Worked, dxcc.Confirmed};
  }
  for (const auto& [group, dxcc] : summary.DxccByModeGroup) {
    counted["mode " + group] = {dxcc.Worked, dxcc.Confirmed};
  }
  EXPECT_EQ(counted, expected);
}

TEST(LogCheck, SummaryCountsDxccCodesOfEveryQsoWhateverItMetBefore) {
  // On more bands than the summary keeps track of, band and mode changing from QSO to QSO.
  const char* const modes[] = {"CW", "SSB", "FT8", "", "usb"};
  // The band changes with every QSO, the mode with every third, so neither repeats in step with
  // the 29 entries or with the other.
  ExpectDxccSetsOfEveryQso([](int i) { return std::to_string(i % 83) + "m"; },
                           [&modes](int i) { return modes[(i / 3) % 5]; });
}

TEST(LogCheck, SummaryCountsDxccCodesOfRunsOnOneBandAndMode) {
  // Runs of QSOs on one band and mode, as logs have them, each written in more than one way, and
  // modes of one group written differently one after another.
  const char* const modes[] = {"CW", "cw", " CW", "SSB", "usb", "FT8", "ft8", "", " "};
  ExpectDxccSetsOfEveryQso(
      [](int i) {
        // Runs of 37 QSOs, 0 to 108, over 70 bands, so the first 39 bands return in a later run.
        // Band 3 is written 3M in run 3 and with a blank in front and a small m in run 73.
        const int run = i / 37;
        return std::string(run % 4 == 1 ? " " : "") + std::to_string(run % 70) +
               (run % 3 == 0 ? "M" : "m");
      },
      [&modes](int i) { return modes[(i / 11) % 9]; });
}

TEST(LogCheck, ReadsFieldsWhateverTheCaseOfTheirNamesAndNoOthers) {
  // Every field that a check reads, its name written in capitals, in small letters and in
  // both, and names that differ from them in one byte only (a letter more, a control character
  // for the last letter, the next letter for the first, a blank for the underscore).
  const std::pair<std::string, std::string> fields[] = {
      {"CALL", "W1AW"},       {"QSO_DATE", "20240315"},
      {"TIME_ON", "1200"},    {"BAND", "20m"},
      {"MODE", "SSB"},        {"COUNTRY", "Canada"},
      {"CONT", "eu"},         {"CQZ", "3"},
      {"ITUZ", "9"},          {"DXCC", "1"},
      {"GRIDSQUARE", "FN31"}, {"MY_GRIDSQUARE", "IO91"},
      {"DISTANCE", "1"},      {"ANT_AZ", "2"},
      {"LOTW_QSL_RCVD", "Y"}, {"QSL_RCVD", "Y"}};
  // Writes all the fields with their names passed through the given function and returns the check
  // as text, which stays valid when the next call replaces the record. My Grid is JO01 and
  // MY_GRIDSQUARE is IO91, so a name that is not read also moves the start of the path.
  const auto said = [&fields](const std::function<std::string(std::string)>& written) {
    std::string text;
    for (const auto& [name, value] : fields) {
      text += "<" + written(name) + ":" + std::to_string(value.size()) + ">" + value;
    }
    return Said(CheckQso(Qso(text), UnitedStates(), {"JO01", true}));
  };
  const std::string capitals = said([](const std::string& name) { return name; });
  // Makes sure that the fields matter at all; if a QSO without any of them gave the same text, the
  // equalities below would prove nothing.
  EXPECT_NE(capitals, said([](const std::string&) { return std::string("APP_X"); }));
  const auto lower = [](std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  };
  EXPECT_EQ(said(lower), capitals);
  // Every other character, from the first on, becomes small: CALL turns into cAlL and QSO_DATE
  // into qSo_dAtE.
  EXPECT_EQ(said([&lower](std::string name) {
              for (std::size_t i = 0; i < name.size(); i += 2)
                name[i] = lower(name.substr(i, 1))[0];
              return name;
            }),
            capitals);

  // The names that differ read as no field at all: as a QSO without them.
  const std::string none = Said(CheckQso(Qso("<APP_X:1>x"), UnitedStates(), {"JO01", true}));
  for (const auto& differ : std::initializer_list<std::function<std::string(std::string)>>{
           [](const std::string& name) { return name + "S"; },
           [](std::string name) {
             // Turns the last letter into the control character with the same low five bits, E
             // (0x45) into 0x05. A comparison that masks off too many bits to ignore case would
             // take the two as equal.
             name.back() = static_cast<char>(name.back() - 'A' + 1);
             return name;
           },
           [](std::string name) {
             // The length and all later bytes remain right, so a comparison that skips the first
             // character would be caught.
             name.front() = static_cast<char>(name.front() + 1);
             return name;
           }}) {
    EXPECT_EQ(said(differ), none);
  }
  // The underscore and the bytes that differ from it in the bit of a letter's case only.
  for (const char instead : {' ', '\x7f'}) {
    // Shown as a number because 0x7F has no printable form. It is the underscore, 0x5F, with the
    // case bit 0x20 set, so ignoring that bit for all bytes would match it.
    SCOPED_TRACE(static_cast<int>(instead));
    const auto replaced = said([instead](std::string name) {
      std::replace(name.begin(), name.end(), '_', instead);
      return name;
    });
    // Only names with an underscore are spoiled by the replacement. The others must still be read,
    // so the expected record keeps them and puts a name no check reads in place of the rest.
    EXPECT_EQ(replaced, said([](const std::string& name) {
                return name.find('_') == std::string::npos ? name : std::string("APP_X");
              }));
  }
}
}  // namespace

// The DXCC table: entity names to ADIF DXCC codes and back, the names compared without case,
// punctuation and blanks, and every entity of the shared country files known to it.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "countrydata/country_data.h"
#include "dxcc/dxcc_table.h"
#include "lookup/resolver.h"
#include "shared_data.h"
#include "test_support.h"

namespace corvane {
namespace {

struct CodeCase {
  const char* name;
  const char* entityName;
  std::optional<int> code;
  const char* dxccEntity;  // the name of the code's DXCC entity
};

TEST(DxccTable, GivesTheCodeOfEachSpellingAndTheDxccParentOfAWaeEntity) {
  const std::vector<CodeCase> cases = {
      {"as the country file spells it", "Fed. Rep. of Germany", 230, "Fed. Rep. of Germany"},
      {"case, punctuation and blanks", "FED REP OF GERMANY", 230, "Fed. Rep. of Germany"},
      {"the other spelling", "United States", 291, "United States of America"},
      {"the country file's spelling", "United States of America", 291, "United States of America"},
      {"with &", "Trinidad & Tobago", 90, "Trinidad & Tobago"},
      {"the list file's form without &", "Trinidad  Tobago", 90, "Trinidad & Tobago"},
      {"a WAE-only entity: its parent", "Sicily", 248, "Italy"},
      {"another WAE-only entity", "Shetland Islands", 279, "Scotland"},
      {"WAE-only in Europe", "European Turkey", 390, "Asiatic Turkey"},
      {"a name with a comma", "Juan de Nova, Europa", 124, "Juan de Nova, Europa"},
      {"no entity", "Example Land", std::nullopt, ""},
      {"no letters at all", " .&", std::nullopt, ""},
      {"empty", "", std::nullopt, ""},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DxccCode(c.entityName), c.code);
    EXPECT_EQ(c.code ? DxccEntityName(*c.code) : "", c.dxccEntity);
  }
  EXPECT_EQ(DxccEntityName(0), "");
  EXPECT_EQ(DxccEntityName(9999), "");
}

TEST(DxccTable, WritesTheAmpersandThatTheListFileDropped) {
  EXPECT_EQ(WrittenEntityName("Trinidad  Tobago"), "Trinidad & Tobago");
  EXPECT_EQ(WrittenEntityName("St. Kitts  Nevis"), "St. Kitts & Nevis");
  EXPECT_EQ(WrittenEntityName("Trinidad & Tobago"), "Trinidad & Tobago");
  // Only a table name whose "&" alone is missing: any other name stays as it is.
  EXPECT_EQ(WrittenEntityName("TRINIDAD TOBAGO"), "TRINIDAD TOBAGO");
  EXPECT_EQ(WrittenEntityName("Example  Land"), "Example  Land");
  EXPECT_EQ(WrittenEntityName("Germany"), "Germany");
}

// Every entity of a shared country file, converted as the program converts it and resolved by
// each of its keys, has a DXCC code; a WAE-only entity's code is that of a DXCC entity.
void ExpectEveryEntityHasACode(const std::string& fileName) {
  const std::filesystem::path source = testing::SharedDataFile(fileName);
  if (!testing::HaveSharedData(source)) return;
  const std::filesystem::path folder = testing::MakeTemporaryFolder();
  std::filesystem::copy_file(source, folder / kCountryFileName);
  testing::RecordingHost host;
  CountryData data(folder.string() + "/", host, testing::RootCollator());
  data.ConvertCountryFile();
  const Resolver resolver(data.List());

  std::set<std::string> entities;
  std::set<std::string> lacking;
  for (int i = 0; i < data.List().Count(); ++i) {
    const std::string& record = data.List().Get(i);
    const std::string key = record.substr(0, record.find(';'));
    Resolution answer = resolver.Match(key);
    if (answer.Status != ResolutionStatus::Resolved) continue;
    resolver.Describe(answer);
    entities.insert(answer.Country);
    if (!answer.Dxcc || answer.DxccEntity.empty()) lacking.insert(answer.Country);
    // The DXCC entity named is one of the table's, and not WAE-only.
    if (answer.Dxcc) {
      const DxccTableEntity* dxccEntity = FindDxccEntity(answer.DxccEntity);
      ASSERT_NE(dxccEntity, nullptr) << answer.Country;
      EXPECT_FALSE(dxccEntity->WaeOnly) << answer.Country;
      EXPECT_EQ(dxccEntity->Code, answer.Dxcc) << answer.Country;
    }
  }
  std::filesystem::remove_all(folder);
  EXPECT_GT(entities.size(), 300U);
  EXPECT_EQ(lacking, std::set<std::string>{});
}

TEST(DxccTable, KnowsEveryEntityOfTheFullCountryFile) { ExpectEveryEntityHasACode("cty.plist"); }

TEST(DxccTable, KnowsEveryEntityOfThePrefixCountryFile) {
  ExpectEveryEntityHasACode("cty-prefixes.plist");
}

}  // namespace
}  // namespace corvane

// The record writer: every format gives one record per Write, numbers for programs with ".",
// text with the locale's separator.

#include "cli/record_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

namespace corvane::cli {
namespace {

const std::vector<std::string> kColumns = {"call", "entity", "cq_zone", "lat", "wae_only"};

std::string Written(RecordFormat format, const std::vector<std::vector<Field>>& records,
                    bool header = false, char textSeparator = ',') {
  std::ostringstream out;
  RecordWriter writer(out, format, kColumns, header, textSeparator);
  for (const auto& record : records) writer.Write(record);
  return out.str();
}

const std::vector<Field> kBermuda = {std::string("VE1ABC/VP9"), std::string("Bermuda"), 5LL, 32.32,
                                     false};

TEST(RecordFormatNamed, KnowsTheFourNamesOnly) {
  EXPECT_EQ(RecordFormatNamed("text"), RecordFormat::Text);
  EXPECT_EQ(RecordFormatNamed("tsv"), RecordFormat::Tsv);
  EXPECT_EQ(RecordFormatNamed("csv"), RecordFormat::Csv);
  EXPECT_EQ(RecordFormatNamed("json"), RecordFormat::Json);
  EXPECT_EQ(RecordFormatNamed("TSV"), std::nullopt);
  EXPECT_EQ(RecordFormatNamed(""), std::nullopt);
}

TEST(RecordWriter, EachFormatWritesTheSameRecord) {
  struct Case {
    const char* name;
    RecordFormat format;
    const char* expected;
  };
  const Case cases[] = {
      {"text", RecordFormat::Text,
       "VE1ABC/VP9\n  entity: Bermuda\n  cq_zone: 5\n  lat: 32,32\n  wae_only: no\n"},
      {"tsv", RecordFormat::Tsv, "VE1ABC/VP9\tBermuda\t5\t32.32\tfalse\n"},
      {"csv", RecordFormat::Csv, "VE1ABC/VP9,Bermuda,5,32.32,false\n"},
      {"json", RecordFormat::Json,
       R"({"call":"VE1ABC/VP9","entity":"Bermuda","cq_zone":5,"lat":32.32,"wae_only":false})"
       "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written(c.format, {kBermuda}), c.expected);
  }
}

TEST(RecordWriter, EmptyRecordsAndMissingFieldsStillGiveOneRecordEach) {
  // A record of nothing, one with only the first field: each is one line in every program
  // format and one block in text.
  const std::vector<std::vector<Field>> records = {{}, {std::string("X")}, kBermuda};
  EXPECT_EQ(Written(RecordFormat::Tsv, records),
            "\t\t\t\t\nX\t\t\t\t\nVE1ABC/VP9\tBermuda\t5\t32.32\tfalse\n");
  EXPECT_EQ(Written(RecordFormat::Csv, records), ",,,,\nX,,,,\nVE1ABC/VP9,Bermuda,5,32.32,false\n");
  EXPECT_EQ(Written(RecordFormat::Text, {{}, {std::string("X")}}), "\nX\n");
  const std::string json = Written(RecordFormat::Json, records);
  std::istringstream lines(json);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    const auto object = nlohmann::json::parse(line);
    ASSERT_TRUE(object.is_object());
    EXPECT_EQ(object.size(), kColumns.size());
    ++count;
  }
  EXPECT_EQ(count, 3);
  EXPECT_EQ(json.substr(0, json.find('\n')),
            R"({"call":null,"entity":null,"cq_zone":null,"lat":null,"wae_only":null})");
}

TEST(RecordWriter, TsvTurnsTabsAndLineBreaksIntoBlanks) {
  EXPECT_EQ(Written(RecordFormat::Tsv, {{std::string("a\tb"), std::string("c\r\nd")}}),
            "a b\tc  d\t\t\t\n");
}

TEST(RecordWriter, TextEscapesControlCharactersSoNoFieldFakesALine) {
  struct Case {
    const char* name;
    std::string field;
    const char* shown;
  };
  const Case cases[] = {
      {"line feed", "DL1ABC\n  status: resolved", "DL1ABC\\n  status: resolved"},
      {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
      {"escape and delete", "x\x1b[2Jy\x7f", "x\\u001b[2Jy\\u007f"},
      {"other bytes kept", "K\xc3\xb6ln \\ \xff", "K\xc3\xb6ln \\ \xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written(RecordFormat::Text, {{c.field, c.field}}),
              std::string(c.shown) + "\n  entity: " + c.shown + "\n");
  }
}

// The copy by words against the plain one: texts of every size up to a few words, with a tab,
// a line break or another byte near them (below 14, at 14, above 127) at each place.
TEST(CopyTsvTextByWords, CopiesAsTheByteLoopDoes) {
  for (std::size_t size = 0; size <= 26; ++size) {
    for (const char odd :
         {'\t', '\n', '\r', '\x01', '\x0b', '\x0c', '\x0e', '\x1b', 'A', '\x80', '\xff'}) {
      for (std::size_t at = 0; at <= size; ++at) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('a' + i);
        if (at < size) text[at] = odd;
        SCOPED_TRACE(testing::PrintToString(text));
        // Both copied into a longer buffer: neither may write past the text's size.
        std::string plain(size + 16, '#');
        std::string byWords(size + 16, '#');
        const char* plainEnd = CopyTsvText(text, plain.data());
        const char* wordsEnd = CopyTsvTextByWords(text, byWords.data());
        EXPECT_EQ(byWords, plain);
        EXPECT_EQ(wordsEnd - byWords.data(), plainEnd - plain.data());
      }
    }
  }
}

TEST(RecordWriter, CsvQuotesAsRfc4180Says) {
  struct Case {
    const char* field;
    const char* expected;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"Bonaire, Curacao", "\"Bonaire, Curacao\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(Written(RecordFormat::Csv, {{std::string(c.field)}}),
              std::string(c.expected) + ",,,,\n");
  }
}

TEST(RecordWriter, JsonKeepsEveryTextReadable) {
  // Quotes, backslashes, control characters and bytes that are not UTF-8 all give a line that
  // parses back, one per record.
  const std::string odd = "q\"b\\t\tn\nz\x01 \xff";
  const std::string json = Written(RecordFormat::Json, {{odd}});
  ASSERT_EQ(std::count(json.begin(), json.end(), '\n'), 1);
  const auto object = nlohmann::json::parse(json);
  EXPECT_EQ(object["call"], "q\"b\\t\tn\nz\x01 \xef\xbf\xbd");
}

TEST(RecordWriter, NumbersForProgramsUseAPointAndTextTheLocaleSeparator) {
  const std::vector<Field> record = {std::string("X"), std::monostate(), -3LL, -0.5, true};
  EXPECT_EQ(Written(RecordFormat::Tsv, {record}, false, ','), "X\t\t-3\t-0.5\ttrue\n");
  EXPECT_EQ(Written(RecordFormat::Json, {record}, false, ','),
            R"({"call":"X","entity":null,"cq_zone":-3,"lat":-0.5,"wae_only":true})"
            "\n");
  EXPECT_EQ(Written(RecordFormat::Text, {record}, false, ','),
            "X\n  cq_zone: -3\n  lat: -0,5\n  wae_only: yes\n");
  EXPECT_EQ(Written(RecordFormat::Text, {record}, false, '.'),
            "X\n  cq_zone: -3\n  lat: -0.5\n  wae_only: yes\n");
  // A whole number held as a double is written as a whole number everywhere.
  EXPECT_EQ(Written(RecordFormat::Json, {{std::string("X"), std::monostate(), 14.0}}),
            R"({"call":"X","entity":null,"cq_zone":14,"lat":null,"wae_only":null})"
            "\n");
}

TEST(RecordWriter, HeaderOnlyForTsvAndCsvAndOnlyWhenAsked) {
  EXPECT_EQ(Written(RecordFormat::Tsv, {}, true), "call\tentity\tcq_zone\tlat\twae_only\n");
  EXPECT_EQ(Written(RecordFormat::Csv, {}, true), "call,entity,cq_zone,lat,wae_only\n");
  EXPECT_EQ(Written(RecordFormat::Json, {}, true), "");
  EXPECT_EQ(Written(RecordFormat::Text, {}, true), "");
  EXPECT_EQ(Written(RecordFormat::Tsv, {}, false), "");
  EXPECT_EQ(Written(RecordFormat::Csv, {kBermuda}, true),
            "call,entity,cq_zone,lat,wae_only\nVE1ABC/VP9,Bermuda,5,32.32,false\n");
}

TEST(RecordWriter, ARecordFromItsHeadAndAFormattedRestIsTheWholeRecord) {
  // Records that share their last columns format them once: the record must come out as if it
  // were written whole, at every split and in every format, quoting and empty columns included.
  const std::vector<Field> odd = {std::string("X\"1,\t"), std::monostate(), -3LL, -0.5, true};
  for (const RecordFormat format :
       {RecordFormat::Text, RecordFormat::Tsv, RecordFormat::Csv, RecordFormat::Json}) {
    for (const std::vector<Field>& record : {kBermuda, odd}) {
      const std::string whole = Written(format, {record});
      for (std::size_t split = 0; split <= kColumns.size(); ++split) {
        SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(format) << ", split "
                                          << split << ", record " << whole);
        std::ostringstream out;
        RecordWriter writer(out, format, kColumns, false, ',');
        const std::string rest = writer.Rest(record, split);
        const std::vector<Field> head(record.begin(),
                                      record.begin() + static_cast<std::ptrdiff_t>(split));
        writer.Write(head, rest);
        // Twice, as a second call of the same entry writes it.
        writer.Write(head, rest);
        EXPECT_EQ(out.str(), whole + whole);
      }
    }
  }
}

TEST(RecordWriter, AHeadOfTextsIsWrittenAsTheSameTextFields) {
  // Texts that each format has to quote, escape or blank, and an empty one, which json writes
  // as "" and text leaves out.
  const std::vector<std::string> texts = {"X\"1,\t\n\x1b", "", "a b", "\r", "z"};
  const std::vector<Field> record(texts.begin(), texts.end());
  for (const RecordFormat format :
       {RecordFormat::Text, RecordFormat::Tsv, RecordFormat::Csv, RecordFormat::Json}) {
    SCOPED_TRACE(static_cast<int>(format));
    const std::string whole = Written(format, {record});
    std::ostringstream out;
    RecordWriter writer(out, format, kColumns, false, ',');
    writer.WriteTexts({texts[0], texts[1], texts[2]}, writer.Rest(record, 3));
    writer.WriteTexts({texts[0]}, writer.Rest(record, 1));
    EXPECT_EQ(out.str(), whole + whole);
  }
}

TEST(RecordWriter, RefusesMoreFieldsThanColumns) {
  std::ostringstream out;
  RecordWriter writer(out, RecordFormat::Tsv, {"a"}, false, '.');
  EXPECT_THROW(writer.Write({std::string("x"), std::string("y")}), std::invalid_argument);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace corvane::cli

// The record line's fields, and the sorted country list with its list file.

#include "countrydata/country_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "countrydata/extract_field.h"
#include "countrydata/record.h"
#include "test_support.h"

namespace corvane {
namespace {

using testing::AddAll;
using testing::ErrorOf;
using testing::LinesOf;
using testing::RootCollator;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

// ---- ExtractField ----

struct FieldCase {
  const char* name;
  const char* text;
  char separator;
  // Counts from 1. The call narrows it to std::uint8_t, so a case must stay within 0 to 255; 256
  // would wrap to 0 and test another field than the one written here.
  int n;
  const char* expected;
};

TEST(ExtractField, TakesThePieceBetweenSeparators) {
  // Seven fields, and a separator behind the last one, so an empty eighth piece follows. Field 8
  // and field 9 therefore both give an empty text: the result alone does not tell an empty field
  // from one that is not there.
  const char* record = "ZZ1;ZZ1;Example Land;EU;45.5;-9.25;False;";
  // Separators in a row are not merged: ";;C;D" has empty pieces 1 and 2, and "C" is piece 3.
  // Fields 0 and 255 are the ends of the range the parameter can hold.
  const FieldCase cases[] = {
      {"key", record, ';', 1, "ZZ1"},
      {"prefix", record, ';', 2, "ZZ1"},
      {"country", record, ';', 3, "Example Land"},
      {"continent", record, ';', 4, "EU"},
      {"latitude", record, ';', 5, "45.5"},
      {"longitude", record, ';', 6, "-9.25"},
      {"exact flag", record, ';', 7, "False"},
      {"empty piece behind the last separator", record, ';', 8, ""},
      {"beyond the last piece", record, ';', 9, ""},
      {"field 0", record, ';', 0, ""},
      {"field 255", record, ';', 255, ""},
      {"fields are not trimmed", " A ; B ;", ';', 2, " B "},
      {"no separator, field 1 is the whole text", "Japan", ';', 1, "Japan"},
      {"no separator, field 2", "Japan", ';', 2, ""},
      {"empty text, field 1", "", ';', 1, ""},
      {"empty text, field 3", "", ';', 3, ""},
      {"two leading separators, field 1", ";;C;D", ';', 1, ""},
      {"two leading separators, field 2", ";;C;D", ';', 2, ""},
      {"two leading separators, field 3", ";;C;D", ';', 3, "C"},
      {"last field without separator behind it", "A;B;Tail", ';', 3, "Tail"},
      {"other separator", "A,B;C,D", ',', 2, "B;C"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractField(c.text, c.separator, static_cast<std::uint8_t>(c.n)), c.expected);
  }
}

// FieldOf serves as the yardstick: for a span of any size from 1 to kRecordFieldCount, the fields
// taken in one pass must equal those taken one at a time. The records include blanks and tabs
// around fields, too few fields, and more fields than a record has.
TEST(LeadingFieldsOf, GivesTheFirstFieldsAsFieldOfDoes) {
  const char* const records[] = {
      "ZZ1;ZZ1;Example Land;EU;45.5;-9.25;False;",
      " ZZ1 ;\tZZ1\t; Example Land ;EU;45.5;-9.25;False;",
      "X;Q;Zed;",
      "X;Q;Tail",
      "Japan",
      "",
      ";;C;D",
      ";;;;;;;;",
      "A;B;C;D;E;F;G;H;I",
      " ; ;  ;",
  };
  for (const char* record : records) {
    for (int count = 1; count <= kRecordFieldCount; ++count) {
      SCOPED_TRACE(std::string("record \"") + record + "\", " + std::to_string(count) + " fields");
      // The filler is a text that no record here contains, so an element that LeadingFieldsOf
      // leaves untouched fails the comparison, even where the right answer is an empty field.
      std::vector<std::string_view> fields(static_cast<std::size_t>(count), "not set");
      LeadingFieldsOf(record, fields);
      for (int k = 0; k < count; ++k) {
        // RecordField's values count from 1 while the span's elements count from 0, hence k + 1.
        EXPECT_EQ(fields[static_cast<std::size_t>(k)],
                  FieldOf(record, static_cast<RecordField>(k + 1)))
            << "field " << k + 1;
      }
    }
  }
}

// ---- CountryList in memory ----

TEST(CountryList, KeepsLinesSortedWhateverTheOrderOfAdding) {
  CountryList list(RootCollator());
  AddAll(list, {"VK9X;VK9X;Christmas Island;OC;-10.48;-105.62;False;",
                "K;K;United States;NA;37.53;91.67;False;", "KH6;KH6;Hawaii;OC;21.12;157.48;False;",
                "VK9C;VK9C;Cocos (Keeling) Islands;OC;-12.15;-96.82;False;",
                "1A;1A;Sov Mil Order of Malta;EU;41.90;-12.43;False;"});
  // The expected order puts digits before letters and the separator before letters: "K;" comes
  // ahead of "KH6;", and "VK9C;" ahead of "VK9X;".
  EXPECT_EQ(LinesOf(list), (Lines{"1A;1A;Sov Mil Order of Malta;EU;41.90;-12.43;False;",
                                  "K;K;United States;NA;37.53;91.67;False;",
                                  "KH6;KH6;Hawaii;OC;21.12;157.48;False;",
                                  "VK9C;VK9C;Cocos (Keeling) Islands;OC;-12.15;-96.82;False;",
                                  "VK9X;VK9X;Christmas Island;OC;-10.48;-105.62;False;"}));
}

TEST(CountryList, LineDifferingOnlyInCaseIsADuplicate) {
  CountryList list(RootCollator());
  AddAll(list, {"JA;JA;Japan;AS;36.40;-138.38;False;", "K;K;United States;NA;37.53;91.67;False;"});
  // Equal to the first entry but for case, so it is not added, and the spelling already in the
  // list stays. IndexOf compares in the same way and finds an entry from either spelling.
  list.Add("ja;ja;JAPAN;as;36.40;-138.38;false;");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), "JA;JA;Japan;AS;36.40;-138.38;False;");
  EXPECT_EQ(list.IndexOf("ja;ja;JAPAN;as;36.40;-138.38;false;"), 0);
  EXPECT_EQ(list.IndexOf("K;K;united states;NA;37.53;91.67;False;"), 1);
}

TEST(CountryList, FirstOfEqualLinesAddedTogetherStays) {
  CountryList list(RootCollator());
  // The third line equals the second and the fourth equals the first, ignoring case. Of each pair
  // the one given earlier survives, so the result holds "a;first;" and "B;second;", not the
  // capitals of the later "A;FIRST;".
  AddAll(list, {"B;second;", "a;first;", "A;FIRST;", "b;SECOND;"});
  EXPECT_EQ(LinesOf(list), (Lines{"a;first;", "B;second;"}));
}

TEST(CountryList, IndexOfAbsentLineIsMinusOne) {
  CountryList list(RootCollator());
  EXPECT_EQ(list.IndexOf("JA;"), -1);
  AddAll(list, {"JA;", "K;"});
  // Whole lines are compared, not keys or beginnings: a missing separator or one blank more makes
  // another line. "ZZ;" covers a line that would sort behind the last entry.
  EXPECT_EQ(list.IndexOf("JA"), -1);
  EXPECT_EQ(list.IndexOf("JA; "), -1);
  EXPECT_EQ(list.IndexOf("ZZ;"), -1);
}

TEST(CountryList, DeleteMovesLaterEntriesDown) {
  CountryList list(RootCollator());
  AddAll(list, {"A;", "B;", "C;"});
  list.Delete(1);
  EXPECT_EQ(LinesOf(list), (Lines{"A;", "C;"}));
  // The same index again: after "B;" is gone, "C;" has moved from 2 to 1, so this call removes
  // "C;". A caller deleting while counting upwards would skip entries for this reason.
  list.Delete(1);
  EXPECT_EQ(LinesOf(list), (Lines{"A;"}));
}

TEST(CountryList, ClearEmptiesTheList) {
  CountryList list(RootCollator());
  AddAll(list, {"A;", "B;"});
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf("A;"), -1);
}

TEST(CountryList, IndexOutsideTheListFailsAndChangesNothing) {
  CountryList list(RootCollator());
  // Five entries, so 4 is the last valid index and 5 the first that fails.
  AddAll(list, {"A;", "B;", "C;", "D;", "E;"});
  const struct {
    const char* name;
    int index;
    const char* message;
  } cases[] = {
      {"one past the end", 5, "List index out of bounds (5)"},
      {"far past the end", 100, "List index out of bounds (100)"},
      {"negative", -1, "List index out of bounds (-1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { list.Get(c.index); }), c.message);
    EXPECT_EQ(ErrorOf([&] { list.Delete(c.index); }), c.message);
    // Checked after both calls, so a Delete that fails must not have removed or moved an entry.
    EXPECT_EQ(LinesOf(list), (Lines{"A;", "B;", "C;", "D;", "E;"}));
  }
  // With no entries even index 0 is out of range.
  CountryList empty(RootCollator());
  EXPECT_EQ(ErrorOf([&] { empty.Get(0); }), "List index out of bounds (0)");
}

// ---- The list file ----

class ListFile : public testing::WorkFolderTest {};

TEST_F(ListFile, SavesEveryLineWithCrLfInListOrder) {
  CountryList list(RootCollator());
  // Added in reverse order, so the file shows that the sorted order is what gets saved. The last
  // line has its CR LF too.
  AddAll(list, {"K;K;United States;NA;37.53;91.67;False;", "JA;JA;Japan;AS;36.40;-138.38;False;"});
  list.SaveToFile(PathOf("ctylist.txt").string());
  EXPECT_EQ(Read("ctylist.txt"),
            "JA;JA;Japan;AS;36.40;-138.38;False;\r\nK;K;United States;NA;37.53;91.67;False;\r\n");
}

TEST_F(ListFile, EmptyListSavesZeroBytes) {
  // Something to overwrite: saving an empty list must still replace the file, or the old lines
  // would come back at the next load.
  Write("ctylist.txt", "old content\r\n");
  CountryList list(RootCollator());
  list.SaveToFile(PathOf("ctylist.txt").string());
  EXPECT_EQ(Read("ctylist.txt"), "");
}

TEST_F(ListFile, SavedListLoadsBackIdentical) {
  CountryList list(RootCollator());
  // Entries that a careless round trip would change: an empty one, which is saved as a bare CR LF,
  // one with blanks at both ends, and one with a lower-case letter in its key.
  AddAll(list,
         {"VK9X;VK9X;Christmas Island;OC;-10.48;-105.62;False;", "", "  padded  ;",
          "K;K;United States;NA;37.53;91.67;False;", "W1AW;K;United States;NA;41.7;72.7;True;",
          "3D2/c;3D2/c;Conway Reef;OC;-22.0;-175.0;False;"});
  list.SaveToFile(PathOf("ctylist.txt").string());
  CountryList loaded(RootCollator());
  loaded.LoadFromFile(PathOf("ctylist.txt").string());
  EXPECT_EQ(LinesOf(loaded), LinesOf(list));
}

TEST_F(ListFile, LoadSortsAndDropsDuplicates) {
  // The file need not be sorted or free of duplicates. "k;" equals the earlier "K;" and is
  // dropped, as is the second "JA;", which leaves two entries of four lines.
  Write("ctylist.txt", "K;\r\nJA;\r\nk;\r\nJA;\r\n");
  CountryList list(RootCollator());
  list.LoadFromFile(PathOf("ctylist.txt").string());
  EXPECT_EQ(LinesOf(list), (Lines{"JA;", "K;"}));
}

TEST_F(ListFile, LoadReplacesWhatTheListHeld) {
  Write("ctylist.txt", "K;\r\n");
  CountryList list(RootCollator());
  AddAll(list, {"A;", "Z;"});
  list.LoadFromFile(PathOf("ctylist.txt").string());
  EXPECT_EQ(LinesOf(list), (Lines{"K;"}));
}

TEST_F(ListFile, EveryLineEndLoadsTheSameEntries) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"CR LF", "B;\r\nA;\r\nC;\r\n"},
      {"lone LF", "B;\nA;\nC;\n"},
      {"lone CR", "B;\rA;\rC;\r"},
      {"mixed, last line without end", "B;\rA;\nC;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("ctylist.txt", c.bytes);
    CountryList list(RootCollator());
    list.LoadFromFile(PathOf("ctylist.txt").string());
    EXPECT_EQ(LinesOf(list), (Lines{"A;", "B;", "C;"}));
  }
}

TEST_F(ListFile, EmptyLinesGiveOneEmptyEntryThatSortsFirst) {
  // Five empty lines: two between "B;" and "A;", then three from the lone LF, the lone CR and the
  // CR LF at the end. They equal one another, so the duplicate rule leaves a single empty entry.
  Write("ctylist.txt", "B;\r\n\r\n\r\nA;\r\n\n\r\r\n");
  CountryList list(RootCollator());
  list.LoadFromFile(PathOf("ctylist.txt").string());
  EXPECT_EQ(LinesOf(list), (Lines{"", "A;", "B;"}));
}

TEST_F(ListFile, NulByteEndsTheText) {
  // The s suffix makes a std::string of the full length; a plain literal would be cut at the NUL
  // before it reached the file. The line broken off there still counts, as "C", and "D;" behind it
  // is not loaded.
  Write("ctylist.txt", "B;\r\nA;\r\nC\0;\r\nD;\r\n"s);
  CountryList list(RootCollator());
  list.LoadFromFile(PathOf("ctylist.txt").string());
  EXPECT_EQ(LinesOf(list), (Lines{"A;", "B;", "C"}));
}

TEST_F(ListFile, ZeroByteFileLoadsEmpty) {
  Write("ctylist.txt", "");
  CountryList list(RootCollator());
  // A file without content is a successful load, so this entry must go, unlike after a load that
  // fails to open its file.
  AddAll(list, {"A;"});
  list.LoadFromFile(PathOf("ctylist.txt").string());
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(ListFile, LoadThatCannotOpenFailsAndKeepsTheList) {
  MakeFolder("folder.txt");
  Write("plain", "x");
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing file", PathOf("missing.txt").string()},
      {"a folder", PathOf("folder.txt").string()},
      {"path through a regular file", PathOf("plain").string() + "/ctylist.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountryList list(RootCollator());
    AddAll(list, {"A;", "B;"});
    const std::string message = ErrorOf([&] { list.LoadFromFile(c.path); });
    const std::string start = "Cannot open file \"" + c.path + "\". ";
    EXPECT_TRUE(message.starts_with(start)) << message;
    // The system's wording differs between platforms, so only the presence of some text behind the
    // fixed start is checked.
    EXPECT_GT(message.size(), start.size()) << "the system's reason is missing";
    // Holds only if the old entries are given up no earlier than the file has been opened.
    EXPECT_EQ(LinesOf(list), (Lines{"A;", "B;"}));
  }
}

TEST_F(ListFile, SaveThatCannotCreateFailsAndLeavesTheOldState) {
  MakeFolder("ctylist.txt");
  // Makes the folder non-empty, so the check at the end can tell whether a failed save removed or
  // replaced it.
  Write("ctylist.txt/inside.txt", "kept");
  Write("plain", "plain content");
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"a folder where the file should be", PathOf("ctylist.txt").string()},
      {"path through a regular file", PathOf("plain").string() + "/ctylist.txt"},
      {"missing folder", PathOf("nowhere").string() + "/ctylist.txt"},
  };
  // One list for all cases, since a failed save must leave it as it was; its lines are compared
  // once, after the last case.
  CountryList list(RootCollator());
  AddAll(list, {"A;", "B;"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = ErrorOf([&] { list.SaveToFile(c.path); });
    const std::string start = "Cannot create file \"" + c.path + "\". ";
    EXPECT_TRUE(message.starts_with(start)) << message;
    EXPECT_GT(message.size(), start.size()) << "the system's reason is missing";
  }
  EXPECT_EQ(Read("ctylist.txt/inside.txt"), "kept");
  EXPECT_EQ(Read("plain"), "plain content");
  // The absence of "nowhere" also shows that saving does not create a missing folder.
  EXPECT_EQ(FolderContent(), (Lines{"ctylist.txt", "plain"})) << "a temporary file was left";
  EXPECT_EQ(LinesOf(list), (Lines{"A;", "B;"}));
}

}  // namespace
}  // namespace corvane

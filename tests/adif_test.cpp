/*
 * Checks the ADIF reader and writer against logs spelled out byte for byte. Reader tests read a
 * log whole with ReadLog and often again through ReadInPieces, whose small reads split tags and
 * values; both ways must give the same calls and error texts. Writer tests compare CompleteLog
 * with expected bytes, then use it as the reference for CompletedCopy, which is fed QSO by QSO.
 * Several tests share kLog, so a change to its bytes also changes the texts and offsets they
 * expect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "adif/adif_reader.h"
#include "adif/adif_writer.h"

using namespace corvane;
using namespace corvane::adif;

namespace {

// A header, lowercase and mixed-case names, typed and untyped fields, application-defined
// fields (one whose value holds "<EOR>"), a value whose length counts UTF-8 bytes, a comment
// between records, CR LF and LF line ends.
const std::string kLog =
    "Log exported for the tests\r\n"
    "<adif_ver:5>3.1.4\r\n"
    "<programid:7>Corvane\r\n"
    "<EOH>\r\n"
    "\r\n"
    "<call:6>DL1ABC <qso_date:8:D>20240315 <time_on:4>1200 <band:3>20m <name:7>J\xC3\xBCrgen\r\n"
    "<app_logger_note:11:S>see <EOR>! <eor>\r\n"
    "a comment between records\r\n"
    "<CALL:5>G4XYZ <BAND:3>40m <COUNTRY:7>England <CQZ:2>14 <EOR>\n"
    "<Call:7>VK9/W1A<Band:3>15m<Country:6>Wrong!<APP_X_Y:0><Eor>\n"
    "trailing text\n";

// One field as a test expects it; the type is empty for a tag that gives none, such as "<call:6>".
struct ExpectedField {
  std::string name;
  std::string type;
  std::string value;
};

void ExpectFields(const std::vector<Field>& fields, const std::vector<ExpectedField>& expected) {
  // The sizes must match before the loop indexes both lists. A failed ASSERT leaves only this
  // helper, so the calling test goes on with its next check.
  ASSERT_EQ(fields.size(), expected.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(fields[i].Name, expected[i].name);
    EXPECT_EQ(fields[i].Type, expected[i].type);
    EXPECT_EQ(fields[i].Value, expected[i].value);
  }
}

}  // namespace

// What a log read from a source gives, kept as copies: the views last until the next QSO.
struct Streamed {
  // A QSO without a CALL adds an empty text, so the size is still the number of QSOs read.
  std::vector<std::string> calls;
  std::string error;  // empty when the log reads
  // Taken over at the first QSO; for a log that gives none, this stays false and headerFields
  // stays 0 whatever the header holds.
  bool header = false;
  std::size_t headerFields = 0;
  std::string passed;  // the bytes outside QSOs
};

// Reads a log from a source that gives at most `piece` bytes at a time.
Streamed ReadInPieces(std::string_view bytes, std::size_t piece) {
  Streamed out;
  std::size_t at = 0;
  Reader reader(
      [&](char* buffer, std::size_t size) {
        // The smallest of the room in the buffer, the piece size and what is left. Once the log is
        // used up this is 0, which tells the reader that the source has ended.
        const std::size_t got = std::min({size, piece, bytes.size() - at});
        bytes.copy(buffer, got, at);
        at += got;
        return got;
      },
      [&out](std::string_view text) { out.passed += text; });
  try {
    Qso qso;
    while (reader.Next(qso)) {
      const Field* call = qso.Find("CALL");
      // Copied at once, because the view is good only until the next call of Next.
      out.calls.emplace_back(call ? call->Value : "");
      if (out.calls.size() == 1) {
        out.header = reader.GetHeader().Present;
        out.headerFields = reader.GetHeader().Fields.size();
      }
    }
  } catch (const ReadError& error) {
    // The calls gathered before the error stay in place, so a test can check both.
    out.error = error.what();
  }
  return out;
}

TEST(AdifReader, ReadsHeaderAndQsosAsWritten) {
  const Log log = ReadLog(kLog);
  ASSERT_FALSE(log.Error) << log.Error->what();
  ASSERT_TRUE(log.Head.Present);
  ExpectFields(log.Head.Fields, {{"adif_ver", "", "3.1.4"}, {"programid", "", "Corvane"}});
  // Head.End is the offset just past the header's end tag, so the five bytes before it are the tag
  // itself.
  EXPECT_EQ(kLog.substr(log.Head.End - 5, 5), "<EOH>");

  ASSERT_EQ(log.Qsos.size(), 3U);
  // Lengths count bytes: the name takes 7 because its "\xC3\xBC" is one letter in two bytes. The
  // note's 11 bytes cover "see <EOR>! " with the last blank, so the end tag inside it is value,
  // not the end of the record.
  ExpectFields(log.Qsos[0].Fields, {{"call", "", "DL1ABC"},
                                    {"qso_date", "D", "20240315"},
                                    {"time_on", "", "1200"},
                                    {"band", "", "20m"},
                                    {"name", "", "J\xC3\xBCrgen"},
                                    {"app_logger_note", "S", "see <EOR>! "}});
  ExpectFields(
      log.Qsos[1].Fields,
      {{"CALL", "", "G4XYZ"}, {"BAND", "", "40m"}, {"COUNTRY", "", "England"}, {"CQZ", "", "14"}});
  ExpectFields(log.Qsos[2].Fields, {{"Call", "", "VK9/W1A"},
                                    {"Band", "", "15m"},
                                    {"Country", "", "Wrong!"},
                                    {"APP_X_Y", "", ""}});
  for (std::size_t i = 0; i < log.Qsos.size(); ++i) EXPECT_EQ(log.Qsos[i].Number, i + 1);
}

TEST(AdifReader, KeepsTheOffsetsOfEveryTagAndEnd) {
  const Log log = ReadLog(kLog);
  ASSERT_FALSE(log.Error);
  for (const Qso& qso : log.Qsos) {
    for (const Field& field : qso.Fields) {
      const std::string_view written =
          std::string_view(kLog).substr(field.Begin, field.End - field.Begin);
      // Begin stands on the "<" of the tag and End just past the value, so the blank that often
      // follows a value belongs to no field.
      EXPECT_EQ(written.substr(0, field.Name.size() + 1), "<" + std::string(field.Name));
      EXPECT_TRUE(written.ends_with(field.Value));
    }
    const std::string_view end = std::string_view(kLog).substr(qso.EndTag, qso.End - qso.EndTag);
    EXPECT_TRUE(SameName(end, "<EOR>")) << end;
  }
  // A fixed anchor beside the relative checks above: the tag takes 8 bytes and the value 6,
  // together 14.
  EXPECT_EQ(kLog.substr(log.Qsos[0].Fields[0].Begin, 14), "<call:6>DL1ABC");
}

TEST(AdifReader, FindsFieldsWithLetterCaseIgnored) {
  const Log log = ReadLog(kLog);
  ASSERT_EQ(log.Qsos.size(), 3U);
  for (const Qso& qso : log.Qsos) {
    ASSERT_NE(qso.Find("CALL"), nullptr);
    ASSERT_NE(qso.Find("call"), nullptr);
    // Compares pointers, not values: both spellings must lead to the same field of the QSO.
    EXPECT_EQ(qso.Find("call"), qso.Find("CaLl"));
  }
  EXPECT_EQ(log.Qsos[0].Find("COUNTRY"), nullptr);
  EXPECT_EQ(log.Qsos[2].Find("country")->Value, "Wrong!");
}

TEST(AdifReader, HeaderIsOptionalAndMayStartWithAField) {
  struct Case {
    const char* name;
    std::string log;
    bool header;
    std::size_t headerFields;
  };
  // Only an <EOH> makes a header. In the last case a UTF-8 byte order mark and a line end stand
  // before the first record, and Present must still be false.
  const Case cases[] = {
      {"no header", "<CALL:4>DL1A<EOR><CALL:4>G4XY<EOR>", false, 0},
      {"header of fields only", "<ADIF_VER:5>3.1.4<EOH><CALL:4>DL1A<EOR><CALL:4>G4XY<EOR>", true,
       1},
      {"header of text only", "hello\n<eoh>\n<CALL:4>DL1A<EOR>\n<CALL:4>G4XY<EOR>\n", true, 0},
      {"text and no <EOH>", "\xEF\xBB\xBF\n<CALL:4>DL1A<EOR><CALL:4>G4XY<EOR>", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Log log = ReadLog(c.log);
    ASSERT_FALSE(log.Error) << log.Error->what();
    EXPECT_EQ(log.Head.Present, c.header);
    EXPECT_EQ(log.Head.Fields.size(), c.headerFields);
    ASSERT_EQ(log.Qsos.size(), 2U);
    EXPECT_EQ(log.Qsos[0].Find("CALL")->Value, "DL1A");
    EXPECT_EQ(log.Qsos[1].Find("CALL")->Value, "G4XY");
    // Three bytes are fewer than any tag here has, so no tag arrives in a single read.
    const Streamed streamed = ReadInPieces(c.log, 3);
    EXPECT_EQ(streamed.error, "");
    EXPECT_EQ(streamed.header, c.header);
    EXPECT_EQ(streamed.headerFields, c.headerFields);
    EXPECT_EQ(streamed.calls, (std::vector<std::string>{"DL1A", "G4XY"}));
  }
}

TEST(AdifReader, TagsInTheHeaderThatAreNoFieldsAreHeaderText) {
  struct Case {
    const char* name;
    std::string log;
    std::size_t headerFields;
  };
  // Before the <EOH>, a tag without a usable name and length is passed over as text, even one with
  // a length far over the limit. The last case therefore counts no fields, while the others still
  // find the one real field beside the odd tag.
  const Case cases[] = {
      {"a name in angle brackets", "Exported by <MyLog>\n<ADIF_VER:5>3.1.4 <EOH>\n", 1},
      {"after the fields", "Log\n<ADIF_VER:5>3.1.4 <see: notes> <EOH>\n", 1},
      {"a tag that never closes", "Log <of G4XYZ\n<PROGRAMID:2>Me <EOH>\n", 1},
      {"no name, no number", "Log <> <:3> <x:y> <NOTES:99999999999>\n<EOH>\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = c.log + "<CALL:4>DL1A<EOR>\n";
    const Log read = ReadLog(log);
    ASSERT_FALSE(read.Error) << read.Error->what();
    EXPECT_TRUE(read.Head.Present);
    EXPECT_EQ(read.Head.Fields.size(), c.headerFields);
    ASSERT_EQ(read.Qsos.size(), 1U);
    EXPECT_EQ(read.Qsos[0].Find("CALL")->Value, "DL1A");
    // An empty list of changes must return the log unchanged, odd header tags included.
    EXPECT_EQ(CompleteLog(log, {}), log);
    const Streamed streamed = ReadInPieces(log, 5);
    EXPECT_EQ(streamed.error, "");
    EXPECT_EQ(streamed.headerFields, c.headerFields);
  }
}

TEST(AdifReader, ErrorsInTheHeaderSayHeader) {
  struct Case {
    const char* name;
    std::string log;
    std::string message;
  };
  // A well-formed header field that runs past the end is damage, unlike the odd tags accepted as
  // text. In the second case the offset is the log's length: 4 bytes of "Log\n", 12 of tag, 5 of
  // value and a blank make 22.
  const Case cases[] = {
      {"a field past the end", "Log\n<ADIF_VER:50>3.1.4 <EOH>",
       "header, byte offset 4: the field ADIF_VER (length 50) runs past the end of the file"},
      {"no <EOH> and no <EOR>", "Log\n<ADIF_VER:5>3.1.4 ",
       "header, byte offset 22: the file ends without an <EOR>"},
      // An <EOR> before any <EOH>: there was no header, and the text was QSO 1's damage.
      {"no header after all", "Log <MyLog>\n<CALL:4>DL1A<EOR>",
       "QSO 1, byte offset 4: the field MyLog has no length"},
      {"after the header", "Log\n<EOH><CALL>DL1A<EOR>",
       "QSO 1, byte offset 9: the field CALL has no length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Log read = ReadLog(c.log);
    ASSERT_TRUE(read.Error);
    EXPECT_EQ(read.Error->what(), c.message);
    // Pieces of two bytes must give the same message, so offsets count from the start of the log
    // and not from the bytes held.
    EXPECT_EQ(ReadInPieces(c.log, 2).error, c.message);
  }
}

TEST(AdifReader, AStreamHoldsOneQsoAndPassesTheRestOn) {
  // Text between QSOs far beyond the bound of one QSO is passed on; a QSO beyond it is damage.
  const std::string text(kMaxQsoBytes + 100, 'x');
  const std::string log = "<CALL:4>DL1A<EOR>" + text + "<CALL:4>G4XY<EOR>\n";
  const Streamed streamed = ReadInPieces(log, std::size_t{1} << 20);
  EXPECT_EQ(streamed.error, "");
  EXPECT_EQ(streamed.calls, (std::vector<std::string>{"DL1A", "G4XY"}));
  // Only the text after the first <EOR> and the last line end lie outside QSOs; the bytes of the
  // QSOs themselves are not passed on.
  EXPECT_EQ(streamed.passed, text + "\n");

  // The same long text now follows a field with no <EOR> between, so it counts towards QSO 2. That
  // QSO starts at 17, the length of the first record, and this is the offset reported.
  const std::string tooLong = "<CALL:4>DL1A<EOR><CALL:4>G4XY" + text + "<EOR>";
  EXPECT_EQ(ReadInPieces(tooLong, std::size_t{1} << 20).error,
            "QSO 2, byte offset 17: the QSO is longer than the limit of 16777216 bytes");
}

TEST(AdifReader, FieldsReadFromASourceInPiecesAreThoseOfTheWholeBytes) {
  // The bytes held move as more are read, in the middle of a QSO and of its header: every
  // field's name, type and value, and where it stands, are those that the whole bytes give.
  const std::string log =
      "Exported <ADIF_VER:5>3.1.4 <PROGRAMID:7:S>Corvane<EOH>\r\n"
      "<CALL:4>DL1A<QSO_DATE:8:D>20240315<COMMENT:12>a <b> c:d e <EOR>\r\n"
      "<call:4>G4XY <band:3>20m<APP_X_LONG:40>" +
      std::string(40, 'v') + "<EOR>";
  // Puts name, type, value and offsets into one owned text per QSO, so the results can be compared
  // after the views are gone.
  const auto said = [](const std::vector<Field>& fields) {
    std::string text;
    for (const Field& field : fields) {
      text.append(field.Name).append("|").append(field.Type).append("|").append(field.Value);
      text += "|" + std::to_string(field.Begin) + "-" + std::to_string(field.End) + "\n";
    }
    return text;
  };
  std::vector<std::string> whole;
  Reader all(log);
  Qso qso;
  while (all.Next(qso)) whole.push_back(said(qso.Fields));
  ASSERT_EQ(whole.size(), 2U);
  const std::string header = said(all.GetHeader().Fields);
  // "Exported " takes 9 bytes; the first tag and its value take 12 + 5, ending at 26. After one
  // blank the second runs from 27 for 15 + 7 bytes, to 49.
  EXPECT_EQ(header, "ADIF_VER||3.1.4|9-26\nPROGRAMID|S|Corvane|27-49\n");

  // Sizes 1 to 12 are each tried, then 19, 26 and so on in steps of 7, which moves the cuts
  // through tags, values and end marks.
  for (std::size_t piece = 1; piece <= log.size(); piece += piece < 12 ? 1 : 7) {
    SCOPED_TRACE("pieces of " + std::to_string(piece) + " bytes");
    std::size_t at = 0;
    Reader reader([&](char* buffer, std::size_t size) {
      const std::size_t got = std::min({size, piece, log.size() - at});
      log.copy(buffer, got, at);
      at += got;
      return got;
    });
    std::vector<std::string> read;
    while (reader.Next(qso)) {
      read.push_back(said(qso.Fields));
      // Asked again after each QSO: the header's fields must stay readable while later reads move
      // the bytes held.
      EXPECT_EQ(said(reader.GetHeader().Fields), header);
    }
    EXPECT_EQ(read, whole);
  }
}

TEST(AdifReader, AnEndMarkAfterTheLastRecordIsTextOfAWholeLog) {
  // As a LoTW download and some loggers end their logs; the mark passes on as it is written.
  const std::string one = "<CALL:4>DL1A<EOR>";
  // Each ending is paired with the calls expected from the whole log, joined by blanks.
  const std::vector<std::pair<std::string, std::string>> endings = {
      {"\n<APP_LoTW_EOF>\n", "DL1A"},
      {"<app_lotw_eof>", "DL1A"},
      {"\r\n<EOF>\r\n", "DL1A"},
      {"\n<EOF>\n<CALL:4>G4XY<EOR>\n", "DL1A G4XY"},  // records after it are read all the same
  };
  for (const auto& [ending, calls] : endings) {
    SCOPED_TRACE(ending);
    std::string log = "LoTW report\n<PROGRAMID:4>LoTW<EOH>\n";
    log += one;
    log += ending;
    const Streamed streamed = ReadInPieces(log, 7);
    EXPECT_EQ(streamed.error, "");
    std::string read;
    for (const std::string& call : streamed.calls) read += (read.empty() ? "" : " ") + call;
    EXPECT_EQ(read, calls);
    // The mark is not a field and not an error, so a copy without changes must still contain it.
    EXPECT_EQ(CompleteLog(log, {}), log);
  }
  // Inside a record, or as a field of its own, it is damage as before.
  EXPECT_EQ(ReadLog(one + "<CALL:4>G4XY<EOF><EOR>").Error->what(),
            std::string("QSO 2, byte offset 29: the field EOF has no length"));
}

TEST(AdifReader, EmptyLogsHaveNoQsos) {
  // Text without a single tag is no error, and neither is a header with nothing after it. A log
  // with a field but no <EOR> is one, as other tests check.
  for (const std::string log : {"", "just text", "header\n<EOH>\n", "<EOH>"}) {
    SCOPED_TRACE(log);
    const Log read = ReadLog(log);
    EXPECT_FALSE(read.Error);
    EXPECT_TRUE(read.Qsos.empty());
  }
}

TEST(AdifReader, BadLogsNameTheOffsetAndTheQso) {
  struct Case {
    const char* name;
    std::string log;
    std::string message;
    // The number of whole QSOs before the damage; they must be returned along with the error.
    std::size_t qsosBefore;
  };
  const std::string one = "<CALL:4>DL1A<EOR>";  // 17 bytes
  // Offsets follow from the 17 bytes of a good record: damage in the second QSO is reported at 17,
  // after two good records at 34. A missing <EOR> is reported at the end of the log, 17 + 12 + 2 =
  // 31. The binary case gives its length of 7 because a zero byte would otherwise end the literal
  // early.
  const Case cases[] = {
      {"tag cut off at the end", one + "<CALL:4", "QSO 2, byte offset 17: the tag never closes", 1},
      {"tag cut off by the next tag", "<CALL:4 DL1A<EOR>",
       "QSO 1, byte offset 0: the tag never closes", 0},
      {"value cut off at the end", one + "<CALL:6>DL1",
       "QSO 2, byte offset 17: the field CALL (length 6) runs past the end of the file", 1},
      {"length running past the end", one + "<CALL:10>DL1A<EOR>",
       "QSO 2, byte offset 17: the field CALL (length 10) runs past the end of the file", 1},
      {"no <EOR> at the end", one + "<CALL:4>G4XY\r\n",
       "QSO 2, byte offset 31: the file ends without an <EOR>", 1},
      {"length is a letter", one + one + "<CALL:x>",
       "QSO 3, byte offset 34: the length \"x\" of the "
       "field CALL is not a number",
       2},
      {"length is empty", "<CALL:>DL1A<EOR>",
       "QSO 1, byte offset 0: the length \"\" of the field CALL is not a number", 0},
      {"length is negative", "<CALL:-4>DL1A<EOR>",
       "QSO 1, byte offset 0: the length \"-4\" of the field CALL is not a number", 0},
      {"length with a blank", "<CALL: 4>DL1A<EOR>",
       "QSO 1, byte offset 0: the length \" 4\" of the field CALL is not a number", 0},
      {"no name", one + "<:4>DL1A<EOR>", "QSO 2, byte offset 17: the field has no name", 1},
      {"empty tag", "<>", "QSO 1, byte offset 0: the field has no name", 0},
      {"no length", "<CALL>DL1A<EOR>", "QSO 1, byte offset 0: the field CALL has no length", 0},
      {"length over the limit", "<NOTES:1048577>x",
       "QSO 1, byte offset 0: the length 1048577 of the field NOTES is over the limit of 1048576 "
       "bytes",
       0},
      {"length beyond any number", "<NOTES:99999999999999999999999999>x",
       "QSO 1, byte offset 0: the length 99999999999999999999999999 of the field NOTES is over the "
       "limit of 1048576 bytes",
       0},
      {"<EOH> after a QSO", one + "<EOH>", "QSO 2, byte offset 17: an <EOH> after the first QSO",
       1},
      {"second <EOH>", "<EOH><EOH>", "QSO 1, byte offset 5: a second <EOH>", 0},
      {"binary bytes in the name", std::string("<\x01\xFF\0:z>", 7),
       "QSO 1, byte offset 0: the length \"z\" of the field \\x01\\xFF\\x00 is not a number", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Log log = ReadLog(c.log);
    ASSERT_TRUE(log.Error);
    EXPECT_EQ(log.Error->what(), c.message);
    EXPECT_EQ(log.Qsos.size(), c.qsosBefore);
    for (const Qso& qso : log.Qsos) EXPECT_EQ(qso.Find("CALL")->Value, "DL1A");
    // The same damage met in pieces of three bytes must give the same text and the same number of
    // QSOs.
    const Streamed streamed = ReadInPieces(c.log, 3);
    EXPECT_EQ(streamed.error, c.message);
    EXPECT_EQ(streamed.calls.size(), c.qsosBefore);
  }
}

TEST(AdifReader, StopsAfterAnError) {
  // A good record follows the bad one, so a reader that went on after the error would find DL1A.
  const std::string text = "<CALL:x><CALL:4>DL1A<EOR>";
  Reader reader(text);
  Qso qso;
  try {
    reader.Next(qso);
    FAIL() << "no error";
  } catch (const ReadError& error) {
    EXPECT_EQ(error.Offset, 0U);
    EXPECT_EQ(error.QsoNumber, 1U);
  }
  // After the error, Next reports the end of the log instead of throwing again or taking up the
  // next record.
  EXPECT_FALSE(reader.Next(qso));
}

TEST(AdifReader, LimitsTheFieldsOfOneQso) {
  std::string text;
  // Each empty field takes 5 bytes, so 10000 of them fill offsets 0 to 49999. A log with exactly
  // that many still reads; the next field, at 50000, is the first refused.
  for (std::size_t i = 0; i < kMaxFieldsPerQso; ++i) text += "<A:0>";
  EXPECT_FALSE(ReadLog(text + "<EOR>").Error);
  const Log log = ReadLog(text + "<A:0><EOR>");
  ASSERT_TRUE(log.Error);
  EXPECT_EQ(std::string(log.Error->what()),
            "QSO 1, byte offset 50000: more than 10000 fields in one QSO");
}

TEST(AdifWriter, NoChangesGiveTheSameBytes) {
  EXPECT_EQ(CompleteLog(kLog, {}), kLog);
  // Fields that are all there already, kept, or overwritten with the values they have.
  const QsoChanges present{{{"COUNTRY", "England"}, {"cqz", "14"}}, false};
  EXPECT_EQ(CompleteLog(kLog, {{}, present}), kLog);
  // With overwriting on, equal values must still leave the bytes alone; "cqz" finds the CQZ of the
  // log with letter case ignored.
  const QsoChanges same{{{"COUNTRY", "England"}, {"cqz", "14"}}, true};
  EXPECT_EQ(CompleteLog(kLog, {{}, same}), kLog);
}

TEST(AdifWriter, FillsMissingFieldsBeforeTheEndOfTheRecord) {
  // The flag is false, so only missing fields are added. QSO 2 has its COUNTRY and CQZ already and
  // gains CONT alone; in QSO 3 "Country" counts as COUNTRY, and the empty ANT_AZ is written with
  // length 0.
  const std::vector<QsoChanges> changes = {
      {{{"COUNTRY", "Fed. Rep. of Germany"}, {"CQZ", "14"}}, false},
      {{{"COUNTRY", "Scotland"}, {"CONT", "EU"}, {"CQZ", "15"}}, false},
      {{{"COUNTRY", "Willis Island"}, {"ITUZ", "55"}, {"ANT_AZ", ""}}, false},
  };
  const std::string expected =
      "Log exported for the tests\r\n"
      "<adif_ver:5>3.1.4\r\n"
      "<programid:7>Corvane\r\n"
      "<EOH>\r\n"
      "\r\n"
      "<call:6>DL1ABC <qso_date:8:D>20240315 <time_on:4>1200 <band:3>20m <name:7>J\xC3\xBCrgen\r\n"
      "<app_logger_note:11:S>see <EOR>! <COUNTRY:20>Fed. Rep. of Germany <CQZ:2>14 <eor>\r\n"
      "a comment between records\r\n"
      "<CALL:5>G4XYZ <BAND:3>40m <COUNTRY:7>England <CQZ:2>14 <CONT:2>EU <EOR>\n"
      "<Call:7>VK9/W1A<Band:3>15m<Country:6>Wrong!<APP_X_Y:0><ITUZ:2>55 <ANT_AZ:0> <Eor>\n"
      "trailing text\n";
  EXPECT_EQ(CompleteLog(kLog, changes), expected);
}

TEST(AdifWriter, OverwritesOnlyFieldsThatDiffer) {
  const std::vector<QsoChanges> changes = {
      {},
      {{{"country", "Scotland"}, {"CQZ", "14"}, {"CONT", "EU"}}, true},
      {{{"COUNTRY", "Willis Island"}}, true},
  };
  const std::string log =
      "<CALL:5>G4XYZ <COUNTRY:7>England <CQZ:2:N>14 <EOR>\n"
      "<CALL:5>G4XYZ <COUNTRY:7:S>England <CQZ:2:N>14 <EOR>\n"
      "<Call:7>VK9/W1A<Country:6>Wrong!<Eor>\n";
  // In QSO 2 the tag keeps the log's spelling and type while its length goes from 7 to 8, and the
  // equal CQZ stays untouched. An added field brings a blank after it, a rewritten one does not,
  // as the last line shows.
  const std::string expected =
      "<CALL:5>G4XYZ <COUNTRY:7>England <CQZ:2:N>14 <EOR>\n"
      "<CALL:5>G4XYZ <COUNTRY:8:S>Scotland <CQZ:2:N>14 <CONT:2>EU <EOR>\n"
      "<Call:7>VK9/W1A<Country:13>Willis Island<Eor>\n";
  EXPECT_EQ(CompleteLog(log, changes), expected);
}

TEST(AdifWriter, KeepsPresentFieldsWithoutOverwrite) {
  // "Country" differs from COUNTRY in letter case only, so the field is present: it is neither
  // replaced nor added a second time.
  const std::string log = "<Call:7>VK9/W1A<Country:6>Wrong!<Eor>\n";
  EXPECT_EQ(CompleteLog(log, {{{{"COUNTRY", "Willis Island"}}, false}}), log);
}

TEST(AdifWriter, RewritesEveryCopyOfARepeatedFieldAndTakesTheLastValueGiven) {
  const std::string log = "<A:1>x<B:1>y<a:1>z<EOR>";
  // For "A" the later "q" wins over "first" and goes into both copies, which keep their own
  // spellings. "C" is not in the log, so it is added once, with the name and the value given last.
  const QsoChanges changes{{{"A", "first"}, {"C", "1"}, {"a", "q"}, {"c", "2"}}, true};
  EXPECT_EQ(CompleteLog(log, {changes}), "<A:1>q<B:1>y<a:1>q<c:1>2 <EOR>");
}

TEST(AdifWriter, RefusesNamesAndValuesItCannotWrite) {
  struct Case {
    const char* name;
    FieldValue field;
    std::string message;
  };
  // These names would not read back as one field: a colon or ">" ends the name early, and "eor"
  // would close the record. The last case is one byte over the limit on values.
  const Case cases[] = {
      {"empty name", {"", "x"}, "cannot write a field named \"\""},
      {"colon", {"A:1", "x"}, "cannot write a field named \"A:1\""},
      {"angle bracket", {"A>", "x"}, "cannot write a field named \"A>\""},
      {"blank", {"MY CALL", "x"}, "cannot write a field named \"MY CALL\""},
      {"end of record", {"eor", "x"}, "cannot write a field named \"eor\""},
      {"value too long",
       {"NOTES", std::string(kMaxFieldLength + 1, 'x')},
       "cannot write the field NOTES: its value is over the limit of 1048576 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      CompleteLog("<CALL:4>DL1A<EOR>", {{{c.field}, false}});
      // Does not leave the test, so the remaining cases still run after one that fails to throw.
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

// One copy writes QSO after QSO with the lists of names it checked before; each QSO must come out
// as a copy of its own, which has checked nothing before, writes it: lists met again, in turn
// with others, more lists than are kept, names that differ in case only, a list checked before
// with a value too long, and a name that cannot be written after lists that could.
TEST(AdifWriter, ChangesOfManyQsosComeOutAsEachQsoAlone) {
  const std::string qsoText = "<CALL:4>DL1A<cqz:1>9<CONT:2>EU<EOR>";
  // Gives the same value to each name in the list and turns overwriting on, so the fields already
  // in the QSO are rewritten too.
  const auto changes = [](const std::vector<std::string>& names, const std::string& value) {
    QsoChanges out{{}, true};
    for (const std::string& name : names) out.Set.push_back({name, value});
    return out;
  };
  std::vector<QsoChanges> list;
  // Each round builds the same 15 lists of names with new values: five here and ten from the inner
  // loop. A list met again in a later round must take that round's value.
  for (int round = 0; round < 3; ++round) {
    const std::string value = std::to_string(round);
    list.push_back(changes({"CQZ", "ITUZ", "COUNTRY"}, value));
    list.push_back(changes({"CQZ", "ITUZ"}, value));
    list.push_back(changes({"CQZ", "cqz", "CONT"}, value + "a"));
    list.push_back(changes({"cqz", "CQZ", "CONT"}, value + "b"));
    list.push_back(changes({}, value));
    for (char c = 'A'; c < 'K'; ++c)
      list.push_back(changes({"DXCC", std::string("APP_") + c}, value));
  }
  // A list that works, the same names with a value too long, a forbidden name, then the first
  // names again: the copy must still write correctly after two refusals.
  list.push_back(changes({"CQZ", "ITUZ"}, "4"));
  list.push_back(changes({"CQZ", "ITUZ"}, std::string(kMaxFieldLength + 1, 'x')));
  list.push_back(changes({"CQZ", "EOR"}, "1"));
  list.push_back(changes({"CQZ", "ITUZ"}, "5"));
  std::string written;
  CompletedCopy copy([&written](std::string_view bytes) { written += bytes; });
  Reader reader(qsoText);
  Qso qso;
  // The single QSO is read once and used for all the entries; the reader must not move on, since
  // the QSO's views would go with it.
  ASSERT_TRUE(reader.Next(qso));
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE("QSO " + std::to_string(i + 1));
    std::string alone;
    std::string error;
    try {
      // The reference: a fresh copy for this entry alone, giving either its bytes or its error
      // text.
      alone = CompleteLog(qsoText, {list[i]});
    } catch (const Error& problem) {
      error = problem.what();
    }
    written.clear();
    try {
      copy.Add(qso, list[i]);
      // Hands over what the copy has gathered, so that written holds this entry's bytes; the same
      // copy is then used for the next entry.
      copy.Finish();
      EXPECT_EQ(error, "");
    } catch (const Error& problem) {
      EXPECT_EQ(problem.what(), error);
    }
    // Holds for refused entries as well: alone is still empty then, so nothing of a refused QSO
    // may have been written.
    EXPECT_EQ(written, alone);
  }
}

// Changes given as views, whole numbers among them, write what the same changes given as texts
// (the numbers' digits) write: missing, kept, the same, overwritten, and a name given twice.
TEST(AdifWriter, ChangesAsViewsWriteWhatTheSameTextsWrite) {
  const std::string log = "<CALL:4>DL1A<CQZ:2:N>14<cont:2>EU<DISTANCE:3>007<EOR>";
  struct Case {
    const char* name;
    std::vector<FieldChange> set;
    bool overwrite;
  };
  // Each change has a text or a number. The names ABC and ITUZ are as long as CQZ and cont, so
  // matching by length alone would fail. DISTANCE stands as "007" and is given as 7, a difference
  // in text only, and the lowest 64-bit number is written as a subtraction because its digits do
  // not fit a literal.
  const Case cases[] = {
      {"missing texts and numbers",
       {{"COUNTRY", "Fed. Rep. of Germany", {}},
        {"ITUZ", {}, 28},
        {"DXCC", {}, 230},
        {"ANT_AZ", {}, 0}},
       false},
      {"present, kept", {{"CQZ", {}, 15}, {"CONT", "NA", {}}}, false},
      {"present, the same value", {{"CQZ", {}, 14}, {"CONT", "EU", {}}}, true},
      {"other names of the same sizes", {{"ABC", {}, 1}, {"ITUZ", "NA", {}}}, true},
      {"present, overwritten", {{"CQZ", {}, 15}, {"cont", "NA", {}}, {"DISTANCE", {}, 7}}, true},
      {"numbers of any size",
       {{"APP_A", {}, -12},
        {"APP_B", {}, 9223372036854775807LL},
        {"APP_C", {}, -9223372036854775807LL - 1}},
       false},
      {"a name given twice",
       {{"CQZ", "x", {}}, {"cqz", {}, 5}, {"ITUZ", {}, 3}, {"ituz", "y", {}}},
       true},
  };
  std::string written;
  CompletedCopy copy([&written](std::string_view bytes) { written += bytes; });
  Reader reader(log);
  Qso qso;
  ASSERT_TRUE(reader.Next(qso));
  // Names given as literals, known again by where they stand on the second pass, or as names;
  // the text changes with or without the fields as the copy adds them.
  for (const bool fixedNames : {true, false}) {
    // The first two passes leave out the ready-made fields and the last two supply them; each
    // setting runs twice, so the second run meets names seen before.
    for (int pass = 0; pass < 4; ++pass) {
      const bool added = pass >= 2;
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (fixedNames ? ", fixed names" : "") +
                     (added ? ", added fields given" : ""));
        QsoChanges texts{{}, c.overwrite};
        std::vector<std::string> addedFields;
        // The changes refer to the texts in this vector until Add has run. Room for one per change
        // keeps them from moving as more are added.
        addedFields.reserve(c.set.size());
        QsoChangeViews views{c.set, c.overwrite, fixedNames};
        for (FieldChange& change : views.Set) {
          // The reference form: a number becomes its decimal digits, a text is taken as it is.
          texts.Set.push_back({std::string(change.Name), change.Number
                                                             ? std::to_string(*change.Number)
                                                             : std::string(change.Text)});
          if (added && !change.Number) {
            change.Added = addedFields.emplace_back(AddedField(change.Name, change.Text));
          }
        }
        written.clear();
        copy.Add(qso, views);
        copy.Finish();
        EXPECT_EQ(written, CompleteLog(log, {texts}));
      }
    }
  }
  // Holds the last case of the last pass: the number 5 replaces 14 and keeps the type N, and
  // "ituz" with "y", given last, wins over the 3.
  EXPECT_EQ(written, "<CALL:4>DL1A<CQZ:1:N>5<cont:2>EU<DISTANCE:3>007<ituz:1>y <EOR>");
}

TEST(AdifWriter, AddedFieldIsWrittenAsTheCopyAddsIt) {
  // The blank after the value is part of the added field but not of its length: 20 counts "Fed.
  // Rep. of Germany" alone.
  EXPECT_EQ(AddedField("COUNTRY", "Fed. Rep. of Germany"), "<COUNTRY:20>Fed. Rep. of Germany ");
  EXPECT_EQ(AddedField("APP_X", ""), "<APP_X:0> ");
  const std::string longValue(1000, 'v');
  EXPECT_EQ(CompleteLog("<CALL:4>DL1A<EOR>", {{{{"APP_X", longValue}}, false}}),
            "<CALL:4>DL1A" + AddedField("APP_X", longValue) + "<EOR>");
}

TEST(AdifWriter, RefusesALogThatDoesNotRead) {
  // The first record is whole and the second lacks its <EOR>; one bad record makes the call throw
  // instead of returning a shortened copy.
  EXPECT_THROW(CompleteLog("<CALL:4>DL1A<EOR><CALL:4>G4XY", {}), ReadError);
}

TEST(AdifWriter, CopyWrittenQsoByQsoEqualsTheWholeCopy) {
  // Two entries for the three QSOs of kLog: the third gets an empty QsoChanges in the loop below
  // and must come out unchanged.
  const std::vector<QsoChanges> changes = {{{{"CQZ", "14"}}, false}, {{{"CQZ", "15"}}, true}};
  std::vector<std::string> pieces;
  CompletedCopy copy([&pieces](std::string_view bytes) { pieces.emplace_back(bytes); });
  // Read from a source a few bytes at a time, as a file is read.
  std::size_t at = 0;
  const std::string_view log = kLog;
  Reader reader(
      [&](char* buffer, std::size_t size) {
        // At most 7 bytes per read, so records and the text between them reach the copy through
        // many reads. Pass takes that text and Add the QSOs, and their order makes up the output.
        const std::size_t got = std::min({size, std::size_t{7}, log.size() - at});
        log.copy(buffer, got, at);
        at += got;
        return got;
      },
      [&copy](std::string_view bytes) { copy.Pass(bytes); });
  Qso qso;
  while (reader.Next(qso))
    copy.Add(qso, qso.Number <= changes.size() ? changes[qso.Number - 1] : QsoChanges{});
  // Needed after the last QSO: bytes the copy has gathered but not yet handed over would otherwise
  // be missing at the end.
  copy.Finish();
  std::string joined;
  for (const std::string& piece : pieces) joined += piece;
  EXPECT_EQ(joined, CompleteLog(kLog, changes));
  // Checked apart from the comparison: the text after the last QSO reaches the copy only through
  // Pass.
  EXPECT_TRUE(joined.ends_with("trailing text\n"));
}

TEST(AdifWriter, LongLogsComeOutWhole) {
  // More than the 64 KiB the writer gathers, in a long comment and in many short QSOs.
  const std::string comment(100000, 'c');
  std::string log = "<CALL:4>DL1A<EOR>" + comment;
  std::string expected = "<CALL:4>DL1A<CQZ:2>14 <EOR>" + comment;
  // Each short record grows from 18 to 28 bytes, so this stretch gives 140,000 bytes of output.
  // With the two comments of 100,000 the copy is far beyond one gathered block.
  for (int i = 0; i < 5000; ++i) {
    log += "<CALL:4>G4XY<EOR>\n";
    expected += "<CALL:4>G4XY<CQZ:2>14 <EOR>\n";
  }
  log += comment;
  expected += comment;
  const QsoChanges changes{{{"CQZ", "14"}}, false};
  std::size_t pieces = 0;
  std::string joined;
  CompletedCopy copy([&](std::string_view bytes) {
    ++pieces;
    joined += bytes;
  });
  Reader reader(log, [&copy](std::string_view bytes) { copy.Pass(bytes); });
  Qso qso;
  while (reader.Next(qso)) copy.Add(qso, changes);
  copy.Finish();
  EXPECT_EQ(joined, expected);
  // The output must arrive in several pieces; a single large one would mean that the copy held the
  // whole log in memory.
  EXPECT_GT(pieces, 2U);
}

// LineBatches: a batch split between lanes gives the same bytes and messages, in the same
// places, as one lane answering line by line.

#include "cli/line_batches.h"

#include <gtest/gtest.h>

#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using corvane::cli::LineBatches;

// Standard output and standard error into one text while it lives, so that the place of each
// message among the records shows.
class CapturedOutput {
 public:
  CapturedOutput() : out_(std::cout.rdbuf(text_.rdbuf())), err_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~CapturedOutput() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  std::string Text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* out_;
  std::streambuf* err_;
};

// Lines of answers of different lengths, some with an error message after their answer and
// some with a warning before it that may go out only once, the same warnings far apart.
std::vector<LineBatches::Line> MixedLines(std::size_t count) {
  std::vector<LineBatches::Line> lines;
  for (std::size_t i = 0; i < count; ++i) {
    lines.push_back({"line " + std::to_string(i) + std::string(i % 7, '+'), i % 11 == 0});
  }
  return lines;
}

// The answer to a line: the line, a longer answer to some; an error after a line marked too
// long; a warning before every fifth line, naming one of three things.
void AnswerInto(LineBatches::Lane& lane, const LineBatches::Line& line, std::size_t number) {
  if (number % 5 == 0) lane.Report("warning " + std::to_string(number % 3), true);
  lane.Out() << line.text << '\n';
  if (number % 4 == 0) lane.Out() << "  more of " << line.text << '\n';
  if (line.tooLong) lane.Report("error: " + line.text);
}

// What answering the lines one by one, in order, writes.
std::string OneByOne(const std::vector<LineBatches::Line>& lines) {
  std::string text;
  std::set<std::string> warned;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string warning = "warning " + std::to_string(i % 3);
    if (i % 5 == 0 && warned.insert(warning).second) text += "corvane-cli: " + warning + "\n";
    text += lines[i].text + "\n";
    if (i % 4 == 0) text += "  more of " + lines[i].text + "\n";
    if (lines[i].tooLong) text += "corvane-cli: error: " + lines[i].text + "\n";
  }
  return text;
}

TEST(LineBatches, ASplitBatchWritesWhatOneLaneWritesLineByLine) {
  struct Case {
    std::size_t lanes;
    std::size_t lines;
    std::size_t lanesUsed;  // a small batch stays on the first lane
  };
  for (const Case c : {Case{1, 1000, 1}, Case{2, 1000, 2}, Case{3, 1000, 3}, Case{3, 1001, 3},
                       Case{3, LineBatches::kSplitFrom - 1, 1}, Case{2, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.lanes) + " lanes, " + std::to_string(c.lines) + " lines");
    const std::vector<LineBatches::Line> lines = MixedLines(c.lines);
    // The line's number from its text, as the answer knows it.
    auto number = [](const LineBatches::Line& line) {
      return static_cast<std::size_t>(std::stoul(line.text.substr(5)));
    };
    std::mutex usedMutex;
    std::set<std::size_t> used;
    CapturedOutput captured;
    LineBatches batches(c.lanes, false, [&](std::size_t lane, const LineBatches::Line& line) {
      {
        const std::lock_guard<std::mutex> lock(usedMutex);
        used.insert(lane);
      }
      AnswerInto(batches.LaneAt(lane), line, number(line));
    });
    ASSERT_EQ(batches.Lanes(), c.lanes);
    // Twice, the warnings of the first batch not repeated in the second.
    batches.AnswerBatch(lines, lines.size());
    batches.AnswerBatch(lines, lines.size());
    std::string expected = OneByOne(lines);
    std::string second = expected;
    for (std::size_t at; (at = second.find("corvane-cli: warning")) != std::string::npos;) {
      second.erase(at, second.find('\n', at) + 1 - at);
    }
    EXPECT_EQ(captured.Text(), expected + second);
    EXPECT_EQ(used.size(), c.lanesUsed);
  }
}

TEST(LineBatches, OnlyTheCountedLinesAreAnswered) {
  const std::vector<LineBatches::Line> lines = MixedLines(600);
  std::vector<std::string> answered;
  CapturedOutput captured;
  LineBatches batches(1, false, [&](std::size_t /*lane*/, const LineBatches::Line& line) {
    answered.push_back(line.text);
  });
  batches.AnswerBatch(lines, 3);
  EXPECT_EQ(answered, (std::vector<std::string>{"line 0", "line 1+", "line 2++"}));
}

TEST(LineBatches, NeverMoreLanesThanCoresAndAtLeastOne) {
  const std::size_t lanes = LineBatches::LanesOfThisMachine();
  EXPECT_GE(lanes, 1U);
  EXPECT_LE(lanes, 2U);
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores > 0) {
    EXPECT_LE(lanes, cores);
  }
}

}  // namespace

#pragma once

// The lines of standard input answered batch by batch, a large batch split between a few
// threads, the answers going out in input order.
//
// A batch is the whole lines that have been read when the first of them is: nothing waits for
// more input. Its answers go out before standard input is read again, flushed when someone waits
// for them, so that a program that writes a line and waits for its answer on a terminal gets it
// at once. A batch of many lines is
// split into as many parts as there are lanes, each part answered on a thread of its own into
// its own Lane; a smaller batch is answered on this thread into the first Lane.

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace corvane::cli {

class LineBatches {
 public:
  // What the answers to one part of a batch give: the bytes for standard output and the messages
  // for standard error, each message in its place among the bytes.
  class Lane {
   public:
    std::ostream& Out() { return out_; }
    // A message for standard error, as ReportError writes it; with `once`, it goes out only if
    // the same text has not gone out before.
    void Report(std::string message, bool once = false);

   private:
    friend class LineBatches;
    struct Message {
      std::size_t at;  // where it goes among the bytes
      std::string text;
      bool once;
    };
    std::ostringstream out_;
    std::vector<Message> messages_;
  };

  struct Line {
    std::string text;
    bool tooLong = false;  // cut as LineReader cuts a line longer than its bound
  };
  // Answers one line into the lane of the given number. Runs on the lane's own thread: it must
  // touch nothing that another lane's answers touch, and nothing else that changes.
  using Answer = std::function<void(std::size_t lane, const Line& line)>;

  // Batches of more lines than this are split between the lanes: a thread costs about as much as
  // answering a few dozen lines.
  static constexpr std::size_t kSplitFrom = 256;

  // As many lanes as this machine has cores, at most two (the gain from more is small), and at
  // least one.
  static std::size_t LanesOfThisMachine();

  // `lanes` at least one. With `flushEachBatch`, standard output is flushed after the answers of
  // each batch.
  LineBatches(std::size_t lanes, bool flushEachBatch, Answer answer);

  std::size_t Lanes() const { return lanes_.size(); }
  Lane& LaneAt(std::size_t lane) { return *lanes_.at(lane); }

  // Answers the first `count` of `lines` as one batch and writes the answers out.
  void AnswerBatch(const std::vector<Line>& lines, std::size_t count);
  // Reads standard input to its end as ForEachInputLine does, lines longer than `maxLength`
  // marked too long, answering batch by batch. With a prompt, each line is a batch of its own,
  // the prompt written before it, and a line end after the last.
  void AnswerInput(const std::string& prompt, std::size_t maxLength);

 private:
  // Answers lines [from, to) into lane `lane`.
  void AnswerPart(std::size_t lane, const std::vector<Line>& lines, std::size_t from,
                  std::size_t to);
  // Writes out a lane's bytes and messages, and empties it.
  void WriteOut(Lane& lane);

  std::vector<std::unique_ptr<Lane>> lanes_;
  bool flushEachBatch_;
  Answer answer_;
  std::set<std::string, std::less<>> shownOnce_;  // the texts of the messages once gone out
};

}  // namespace corvane::cli

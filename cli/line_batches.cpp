/*
 * Answers standard input batch by batch and writes the results in input order. AnswerInput gathers
 * lines, AnswerBatch shares them out to AnswerPart, and WriteOut empties the lanes one after
 * another once every part has finished. The parts fill separate lanes, while writing out and the
 * record of messages already shown stay on the calling thread.
 */
#include "cli/line_batches.h"

#include <algorithm>
#include <future>
#include <iostream>
#include <string_view>
#include <thread>
#include <utility>

#include "cli/command_line.h"
#include "cli/line_reader.h"

namespace corvane::cli {

void LineBatches::Lane::Report(std::string message, bool once) {
  // The byte count so far fixes the message's place, so bytes written to Out() later come after
  // it.
  messages_.push_back({static_cast<std::size_t>(out_.tellp()), std::move(message), once});
}

std::size_t LineBatches::LanesOfThisMachine() {
  // hardware_concurrency may give 0 when the number is unknown; the clamp makes that one lane.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 2);
}

LineBatches::LineBatches(std::size_t lanes, bool flushEachBatch, Answer answer)
    : flushEachBatch_(flushEachBatch), answer_(std::move(answer)) {
  for (std::size_t i = 0; i < std::max<std::size_t>(lanes, 1); ++i) {
    lanes_.push_back(std::make_unique<Lane>());
  }
}

void LineBatches::AnswerPart(std::size_t lane, const std::vector<Line>& lines, std::size_t from,
                             std::size_t to) {
  for (std::size_t i = from; i < to; ++i) answer_(lane, lines[i]);
}

void LineBatches::AnswerBatch(const std::vector<Line>& lines, std::size_t count) {
  const std::size_t parts = count < kSplitFrom ? 1 : lanes_.size();
  // Neighbouring parts share a bound, so no line is lost or answered twice: 257 lines in two parts
  // give [0, 128) and [128, 257).
  auto bound = [&](std::size_t part) { return count * part / parts; };
  // The other parts on threads of their own (or, with no thread to be had, here after the first).
  std::vector<std::future<void>> others;
  for (std::size_t part = 1; part < parts; ++part) {
    others.push_back(std::async(std::launch::async | std::launch::deferred,
                                [this, &lines, part, from = bound(part), to = bound(part + 1)] {
                                  AnswerPart(part, lines, from, to);
                                }));
  }
  AnswerPart(0, lines, 0, bound(1));
  // Waiting runs a deferred part here, and lets all parts finish before get() can throw.
  for (std::future<void>& other : others) other.wait();
  for (std::size_t part = 0; part < parts; ++part) {
    if (part > 0) others[part - 1].get();  // an exception of the part's thread, here
    WriteOut(*lanes_[part]);
  }
  if (flushEachBatch_) std::cout.flush();
}

void LineBatches::WriteOut(Lane& lane) {
  const std::string_view bytes = lane.out_.view();
  std::size_t written = 0;
  for (const Lane::Message& message : lane.messages_) {
    std::cout.write(bytes.data() + written, static_cast<std::streamsize>(message.at - written));
    written = message.at;
    // Only messages with `once` are entered in the set; others neither consult nor fill it.
    if (!message.once || shownOnce_.insert(message.text).second) ReportError(message.text);
  }
  std::cout.write(bytes.data() + written, static_cast<std::streamsize>(bytes.size() - written));
  // Emptied, its room kept for the next batch.
  std::string room = std::move(lane.out_).str();
  room.clear();
  lane.out_.str(std::move(room));
  lane.messages_.clear();
}

void LineBatches::AnswerInput(const std::string& prompt, std::size_t maxLength) {
  LineReader reader(maxLength);
  std::vector<Line> lines;
  for (bool more = true; more;) {
    if (!prompt.empty()) std::cout << prompt << std::flush;
    std::size_t count = 0;
    // Only the first line of a batch may wait for input; further ones join while a whole line is
    // already buffered.
    while (count == 0 || (prompt.empty() && reader.HasLine())) {
      // Lines are reused between batches, so `count`, not lines.size(), tells how many are
      // current.
      if (count == lines.size()) lines.emplace_back();
      Line& line = lines[count];
      if (!reader.Next(line.text, line.tooLong)) {
        more = false;
        break;
      }
      ++count;
    }
    if (count > 0) AnswerBatch(lines, count);
  }
  if (!prompt.empty()) std::cout << '\n';
}

}  // namespace corvane::cli

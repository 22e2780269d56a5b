#include "countrydata/country_list.h"

#include <algorithm>
#include <iterator>

#include "platform/error.h"
#include "platform/files.h"

namespace corvane {

CountryList::CountryList(const platform::Collator& collator) : collator_(&collator) {}

void CountryList::Clear() {
  entries_.clear();
  pending_.clear();
}

void CountryList::Add(std::string line) {
  const bool ascii = platform::IsAscii(line);
  pending_.push_back({std::move(line), ascii});
}

void CountryList::MergePending() const {
  if (pending_.empty()) return;
  auto less = [this](const Entry& a, const Entry& b) { return Compare(a, b) < 0; };

  // A line equal to an earlier one is a duplicate: the earlier line stays. A stable sort keeps
  // equal lines in the order they were added, so keeping the first of each run is that rule.
  const bool alreadySorted =
      std::adjacent_find(pending_.begin(), pending_.end(), [this](const Entry& a, const Entry& b) {
        return Compare(a, b) >= 0;
      }) == pending_.end();
  if (!alreadySorted) {
    std::stable_sort(pending_.begin(), pending_.end(), less);
    pending_.erase(std::unique(pending_.begin(), pending_.end(),
                               [this](const Entry& a, const Entry& b) { return Compare(a, b) == 0; }),
                   pending_.end());
  }

  if (entries_.empty()) {
    entries_.swap(pending_);
    return;
  }
  if (pending_.size() == 1) {  // one line: a binary search and an insertion
    const auto place = std::lower_bound(entries_.begin(), entries_.end(), pending_.front(), less);
    if (place == entries_.end() || Compare(*place, pending_.front()) != 0) {
      entries_.insert(place, std::move(pending_.front()));
    }
    pending_.clear();
    return;
  }

  std::vector<Entry> merged;
  merged.reserve(entries_.size() + pending_.size());
  auto present = entries_.begin();
  auto added = pending_.begin();
  while (present != entries_.end() && added != pending_.end()) {
    const int order = Compare(*present, *added);
    if (order <= 0) {
      if (order == 0) ++added;  // duplicate of a line already present
      merged.push_back(std::move(*present++));
    } else {
      merged.push_back(std::move(*added++));
    }
  }
  std::move(present, entries_.end(), std::back_inserter(merged));
  std::move(added, pending_.end(), std::back_inserter(merged));
  entries_.swap(merged);
  pending_.clear();
}

int CountryList::IndexOf(std::string_view line) const {
  MergePending();
  const platform::CollationText wanted{line, platform::IsAscii(line)};
  const auto place = std::lower_bound(
      entries_.begin(), entries_.end(), wanted, [this](const Entry& entry, const auto& text) {
        return collator_->Compare({entry.line, entry.ascii}, text) < 0;
      });
  if (place == entries_.end() || collator_->Compare({place->line, place->ascii}, wanted) != 0) {
    return -1;
  }
  return static_cast<int>(place - entries_.begin());
}

void CountryList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) {
    throw Error("List index out of bounds (" + std::to_string(index) + ")");
  }
}

void CountryList::Delete(int index) {
  CheckIndex(index);
  entries_.erase(entries_.begin() + index);
}

const std::string& CountryList::Get(int index) const {
  CheckIndex(index);
  return entries_[static_cast<std::size_t>(index)].line;
}

int CountryList::Count() const {
  MergePending();
  return static_cast<int>(entries_.size());
}

void CountryList::LoadFromFile(const std::string& path) {
  // Cut the text into lines block by block: a line ends at CR LF, a lone CR or a lone LF (a
  // line end after the last line adds no empty line), and a NUL ends the text.
  std::vector<Entry> lines;
  std::string line;
  bool lineOpen = false;    // bytes seen since the last line end
  bool afterCr = false;     // an LF right now would belong to the CR before it
  bool textEnded = false;
  auto endLine = [&] {
    const bool ascii = platform::IsAscii(line);
    lines.push_back({std::move(line), ascii});
    line.clear();
    lineOpen = false;
  };

  platform::InputFile file(path, platform::ReadErrors::ListFile);
  char block[64 * 1024];
  while (!textEnded) {
    const std::size_t got = file.Read(block, sizeof block);
    if (got == 0) break;
    const char* const end = block + got;
    for (const char* p = block; p != end;) {
      if (afterCr && *p == '\n') ++p;
      afterCr = false;
      const char* stop = p;
      while (stop != end && *stop != '\r' && *stop != '\n' && *stop != '\0') ++stop;
      if (stop != p) {
        line.append(p, stop);
        lineOpen = true;
      }
      if (stop == end) break;
      if (*stop == '\0') {
        textEnded = true;
        break;
      }
      afterCr = *stop == '\r';
      endLine();
      p = stop + 1;
    }
  }
  if (lineOpen) endLine();

  entries_.clear();
  pending_ = std::move(lines);
  MergePending();
}

void CountryList::SaveToFile(const std::string& path) const {
  MergePending();
  std::size_t size = 0;
  for (const Entry& entry : entries_) size += entry.line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const Entry& entry : entries_) {
    text += entry.line;
    text += "\r\n";
  }
  platform::ReplaceFileContent(path, text);
}

}  // namespace corvane

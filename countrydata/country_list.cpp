#include "countrydata/country_list.h"

#include <algorithm>

#include "base/error.h"
#include "countrydata/text_file.h"
#include "platform/files.h"

namespace corvane {

CountryList::CountryList(const platform::Collator& collator) : collator_(&collator) {}

void CountryList::Clear() { entries_.clear(); }

void CountryList::Add(std::string line) {
  Entry entry = collator_->KeyOf(std::move(line));
  const auto place =
      std::lower_bound(entries_.begin(), entries_.end(), entry,
                       [this](const Entry& a, const Entry& b) { return Compare(a, b) < 0; });
  if (place == entries_.end() || Compare(*place, entry) != 0) {
    entries_.insert(place, std::move(entry));
  }
}

void CountryList::AddMany(std::vector<std::string> lines) {
  std::vector<Entry> added;
  added.reserve(lines.size());
  for (std::string& line : lines) added.push_back(collator_->KeyOf(std::move(line)));
  Merge(std::move(added));
}

void CountryList::Merge(std::vector<Entry> added) {
  if (added.empty()) return;
  auto less = [this](const Entry& a, const Entry& b) { return Compare(a, b) < 0; };

  // A line equal to an earlier one is a duplicate: the earlier line stays. A stable sort keeps
  // equal lines in the order they were added, so keeping the first of each run is that rule.
  const bool alreadySorted =
      std::adjacent_find(added.begin(), added.end(), [this](const Entry& a, const Entry& b) {
        return Compare(a, b) >= 0;
      }) == added.end();
  if (!alreadySorted) {
    std::stable_sort(added.begin(), added.end(), less);
    added.erase(std::unique(added.begin(), added.end(),
                            [this](const Entry& a, const Entry& b) { return Compare(a, b) == 0; }),
                added.end());
  }

  if (entries_.empty()) {
    entries_.swap(added);
    return;
  }
  if (added.size() == 1) {  // one line: a binary search and an insertion
    const auto place = std::lower_bound(entries_.begin(), entries_.end(), added.front(), less);
    if (place == entries_.end() || Compare(*place, added.front()) != 0) {
      entries_.insert(place, std::move(added.front()));
    }
    return;
  }

  // Merge from the back into the grown vector, so that no second vector is needed. A line
  // equal to one already present is dropped; the present line stays.
  const std::size_t present = entries_.size();
  entries_.resize(present + added.size());
  std::size_t target = entries_.size();
  std::size_t i = present;
  std::size_t j = added.size();
  while (j > 0) {
    const int order = i > 0 ? Compare(entries_[i - 1], added[j - 1]) : -1;
    if (order > 0) {
      entries_[--target] = std::move(entries_[--i]);
    } else {
      if (order < 0) entries_[--target] = std::move(added[j - 1]);
      --j;
    }
  }
  // Dropped duplicates leave a gap between the untouched beginning and the merged end.
  if (target != i) {
    std::move(entries_.begin() + static_cast<std::ptrdiff_t>(target), entries_.end(),
              entries_.begin() + static_cast<std::ptrdiff_t>(i));
    entries_.resize(entries_.size() - (target - i));
  }
}

int CountryList::IndexOf(std::string_view line) const {
  const Entry wanted = collator_->KeyOf(std::string(line));
  const auto place =
      std::lower_bound(entries_.begin(), entries_.end(), wanted,
                       [this](const Entry& a, const Entry& b) { return Compare(a, b) < 0; });
  if (place == entries_.end() || Compare(*place, wanted) != 0) return -1;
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
  return entries_[static_cast<std::size_t>(index)].Text();
}

int CountryList::Count() const { return static_cast<int>(entries_.size()); }

void CountryList::LoadFromFile(const std::string& path) {
  // Cut the text into lines block by block: a line ends at CR LF, a lone CR or a lone LF (a
  // line end after the last line adds no empty line), and a NUL ends the text.
  std::vector<Entry> lines;
  std::string line;
  bool lineOpen = false;  // bytes seen since the last line end
  bool afterCr = false;   // an LF right now would belong to the CR before it
  bool textEnded = false;
  auto endLine = [&] {
    lines.push_back(collator_->KeyOf(std::move(line)));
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
        if (line.size() + static_cast<std::size_t>(stop - p) > kMaxLineLength) {
          ThrowLineTooLong(path, lines.size() + 1);
        }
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
  Merge(std::move(lines));
}

void CountryList::SaveToFile(const std::string& path, platform::Durability durability) const {
  std::size_t size = 0;
  for (const Entry& entry : entries_) size += entry.Text().size() + 2;
  std::string text;
  text.reserve(size);
  for (const Entry& entry : entries_) {
    text += entry.Text();
    text += "\r\n";
  }
  platform::ReplaceFileContent(path, text, durability);
}

}  // namespace corvane

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/collation.h"
#include "platform/files.h"

namespace corvane {

// The country list: record lines kept sorted by the user's locale collation with letter case
// ignored, free of duplicates (lines equal under that collation), addressed by index.
class CountryList {
 public:
  explicit CountryList(const platform::Collator& collator = platform::Collator::UserDefault());

  // Removes every entry.
  void Clear();
  // Puts the line at its place in the order, unless an equal line is present.
  void Add(std::string line);
  // Add for each line in turn, with one sort and merge for all of them: the way to fill the
  // list with many lines. A line equal to a present or an earlier one is left out.
  void AddMany(std::vector<std::string> lines);
  // The index of the entry equal to the line, or -1.
  int IndexOf(std::string_view line) const;
  // Removes the entry at the index; throws Error "List index out of bounds (<index>)".
  void Delete(int index);
  // The line at the index; throws Error "List index out of bounds (<index>)".
  const std::string& Get(int index) const;
  int Count() const;

  // Clear, then Add for each line of the file. The text is cut at CR LF, lone CR and lone LF,
  // and a NUL ends it. Throws Error "Cannot open file "<path>". <reason>" (also for a file that
  // is not a regular one), or "Line <n> of "<path>" is longer than 1 MiB", and then leaves the
  // list as it was.
  void LoadFromFile(const std::string& path);
  // Writes every entry in order, each line ended by CR LF, replacing the file (see
  // platform::ReplaceFileContent). Throws Error "Cannot create file "<path>". <reason>" and then
  // leaves the file as it was.
  void SaveToFile(const std::string& path,
                  platform::Durability durability = platform::Durability::Synced) const;

 private:
  using Entry = platform::CollationKey;  // the line with what its comparison needs

  int Compare(const Entry& a, const Entry& b) const { return collator_->Compare(a, b); }
  // Sorts the added entries and merges them into the list.
  void Merge(std::vector<Entry> added);
  void CheckIndex(int index) const;

  const platform::Collator* collator_;
  std::vector<Entry> entries_;
};

}  // namespace corvane

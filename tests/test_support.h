#pragma once

// Helpers shared by the engine tests: a fresh working folder per test, whole-file reads and
// writes, a collator that does not depend on the machine's locale, and a host that records
// what the country data shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "countrydata/country_data.h"
#include "countrydata/country_list.h"
#include "platform/collation.h"

namespace corvane::testing {

// The root collation, so that the order of a list is the same on every machine.
inline const platform::Collator& RootCollator() {
  static const platform::Collator collator("");
  return collator;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// The lines of a list, in its order.
inline std::vector<std::string> LinesOf(const CountryList& list) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  return lines;
}

inline void AddAll(CountryList& list, std::initializer_list<const char*> lines) {
  for (const char* line : lines) list.Add(line);
}

// The message of the Error that `action` throws; fails the test when it throws none.
template <typename Action>
std::string ErrorOf(Action&& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  ADD_FAILURE() << "no error was thrown";
  return "";
}

// Records, in order, what the country data asks its host to show.
class RecordingHost : public CountryDataHost {
 public:
  void CountChanged(const std::string& count) override {
    countTexts.push_back(count);
    events.push_back("count " + count);
  }
  void CountSettled() override { events.push_back("repaint count"); }
  void ListRefreshed() override { events.push_back("repaint window"); }
  void PauseAfterConversion(std::chrono::milliseconds duration) override {
    waits.push_back(duration);
    events.push_back("wait " + std::to_string(duration.count()));
  }

  // What the entry count box shows now.
  std::string CountBox() const { return countTexts.empty() ? "(untouched)" : countTexts.back(); }

  std::vector<std::string> countTexts;
  std::vector<std::chrono::milliseconds> waits;
  std::vector<std::string> events;
};

// A new, empty folder under the system's temporary folder, with a random name.
inline std::filesystem::path MakeTemporaryFolder() {
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path folder = base / ("corvane-test-" + std::to_string(random()));
    // create_directory makes the folder only when nothing of that name is there.
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

// A fresh, empty working folder for each test, removed afterwards.
class WorkFolderTest : public ::testing::Test {
 protected:
  // Made in the constructor, so that members of a derived fixture can already use AppDir().
  WorkFolderTest() : folder_(MakeTemporaryFolder()) {}
  ~WorkFolderTest() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The folder as the country data takes it: with a trailing "/" (Windows: "\\").
  std::string AppDir() const {
    return folder_.string() + static_cast<char>(std::filesystem::path::preferred_separator);
  }
  std::filesystem::path PathOf(const std::string& name) const { return folder_ / name; }
  void Write(const std::string& name, const std::string& bytes) { WriteBytes(PathOf(name), bytes); }
  std::string Read(const std::string& name) const { return ReadBytes(PathOf(name)); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(PathOf(name)); }
  void MakeFolder(const std::string& name) { std::filesystem::create_directory(PathOf(name)); }

  // The names in the working folder, to see that nothing was left behind.
  std::vector<std::string> FolderContent() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path folder_;
};

// Records of the list file that several tests use; plist:: has the country-file entries they
// are converted from.
inline constexpr const char* kJapan = "JA;JA;Japan;AS;36.40;-138.38;False;";
inline constexpr const char* kUsa = "K;K;United States;NA;37.53;91.67;False;";
inline constexpr const char* kHawaii = "KH6;KH6;Hawaii;OC;21.12;157.48;False;";
inline constexpr const char* kAlaska = "KL7;KL7;Alaska;NA;61.40;148.87;False;";

// The list file holding the lines, each ended by CR LF as the tool writes them.
inline std::string ListFileOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Pieces of a country file in the shape the country file provider writes.
namespace plist {

inline std::string Header() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n"
         "<dict>\n";
}
inline std::string Footer() { return "</dict>\n</plist>\n"; }

inline std::string String(const std::string& name, const std::string& value) {
  return "\t\t<key>" + name + "</key>\n\t\t<string>" + value + "</string>\n";
}
inline std::string Real(const std::string& name, const std::string& value) {
  return "\t\t<key>" + name + "</key>\n\t\t<real>" + value + "</real>\n";
}
inline std::string Integer(const std::string& name, const std::string& value) {
  return "\t\t<key>" + name + "</key>\n\t\t<integer>" + value + "</integer>\n";
}
inline std::string Exact(bool exact) {
  return std::string("\t\t<key>ExactCallsign</key>\n\t\t") + (exact ? "<true/>" : "<false/>") +
         "\n";
}
inline std::string Entry(const std::string& key, const std::string& properties) {
  return "\t<key>" + key + "</key>\n\t<dict>\n" + properties + "\t</dict>\n";
}
// An entry with every property the provider writes.
inline std::string FullEntry(const std::string& key, const std::string& prefix,
                             const std::string& country, const std::string& continent,
                             const std::string& lat, const std::string& lon, bool exact = false) {
  return Entry(key, String("Country", country) + String("Prefix", prefix) +
                        Integer("CQZone", "25") + Integer("ITUZone", "45") +
                        String("Continent", continent) + Real("Latitude", lat) +
                        Real("Longitude", lon) + Real("GMTOffset", "9.0") + Exact(exact));
}
inline std::string File(std::initializer_list<std::string> entries) {
  std::string text = Header();
  for (const std::string& entry : entries) text += entry;
  return text + Footer();
}

// The entries that convert into the records kJapan, kUsa and kHawaii.
inline const std::string kJapan = FullEntry("JA", "JA", "Japan", "AS", "36.40", "-138.38");
inline const std::string kUsa = FullEntry("K", "K", "United States", "NA", "37.53", "91.67");
inline const std::string kHawaii = FullEntry("KH6", "KH6", "Hawaii", "OC", "21.12", "157.48");

// A country file of Japan, the United States and Hawaii, in that order.
inline std::string CountryFile() { return File({kJapan, kUsa, kHawaii}); }

}  // namespace plist

}  // namespace corvane::testing

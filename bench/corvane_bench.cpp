// Benchmarks of the country data and the lookups. Each measured operation has a baseline: the
// plain I/O or walk it cannot avoid, measured in the same run, and the program ends by printing
// each operation's time as a ratio to its baseline, with the goal beside it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "cli/record_output.h"
#include "cli/resolve_command.h"
#include "countrydata/country_data.h"
#include "countrydata/kept_zones.h"
#include "lookup/callsign_lookup.h"
#include "lookup/place_search.h"
#include "lookup/resolver.h"
#include "platform/collation.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

// The country files the conversion is measured on: the sample shipped with the tool, a file of
// 10,000 entries cut from the full one, and the full one.
enum CountrySize { kSample, kTenThousand, kFull, kCountrySizes };
constexpr const char* kSizeNames[kCountrySizes] = {"sample", "10k", "full"};
constexpr std::size_t kCutEntries = 10000;

// Writes the first `entries` entries of a country file, closed as a whole file is.
void CutCountryFile(const fs::path& source, const fs::path& target, std::size_t entries) {
  std::ifstream in(source, std::ios::binary);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  std::size_t written = 0;
  for (std::string line; written < entries && std::getline(in, line);) {
    out << line << '\n';
    if (line.find("</dict>") != std::string::npos) ++written;
  }
  out << "</dict>\n</plist>\n";
}

// A working folder holding a country file and, converted from it, the list file.
class Workspace {
 public:
  static Workspace& Get(CountrySize size = kFull) {
    static Workspace* workspaces[kCountrySizes] = {};
    if (!workspaces[size]) workspaces[size] = new Workspace(size);
    return *workspaces[size];
  }

  std::string appDir;
  std::vector<std::string> listLines;  // ctylist.txt as the conversion wrote it
  std::size_t passes = 0;              // entries in the country file, with the closing pass

 private:
  explicit Workspace(CountrySize size) {
    const char* override = std::getenv("CORVANE_COUNTRY_FILE");
    const fs::path full = override ? override : CORVANE_FULL_COUNTRY_FILE;
    const fs::path dir = fs::temp_directory_path() / "corvane-bench" / kSizeNames[size];
    fs::create_directories(dir);
    const fs::path target = dir / kCountryFileName;
    if (size == kTenThousand) {
      CutCountryFile(full, target, kCutEntries);
    } else {
      const fs::path source = size == kSample ? fs::path(CORVANE_BENCH_SAMPLE_FILE) : full;
      fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    }
    appDir = dir.string() + "/";

    CountryDataHost host;
    CountryData data(appDir, host);
    data.ConvertCountryFile();
    std::ifstream list(appDir + kListFileName);
    for (std::string line; std::getline(list, line);) {
      line.pop_back();  // the CR of CR LF
      listLines.push_back(line);
    }
    std::ifstream country(appDir + kCountryFileName);
    for (std::string line; std::getline(country, line);) {
      if (line.find("</dict>") != std::string::npos) ++passes;
    }
  }
};

void WriteLines(const std::string& path, const std::vector<std::string>& lines, std::size_t count) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (std::size_t i = 0; i < count && i < lines.size(); ++i) out << lines[i] << "\r\n";
}

// Flushes a written file and its folder to the disk, as every save of the list file must so that
// a power cut cannot leave it empty.
void MakeDurable(const std::string& path, const std::string& folder) {
  for (const std::string& name : {path, folder}) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ::fsync(fd);
    ::close(fd);
  }
}

// The I/O a conversion cannot avoid: reading the country file's lines, writing a dump of the
// list so far every 1000 entries, and writing the list file durably.
void ConversionIo(const Workspace& w) {
  std::ifstream in(w.appDir + kCountryFileName);
  std::size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  benchmark::DoNotOptimize(lines);
  for (std::size_t pass = 1000; pass <= w.passes; pass += 1000) {
    WriteLines(w.appDir + "baseline-dat.txt", w.listLines, pass - 1);
  }
  WriteLines(w.appDir + "baseline-list.txt", w.listLines, w.listLines.size());
  MakeDurable(w.appDir + "baseline-list.txt", w.appDir);
}

CountrySize SizeOf(const benchmark::State& state) {
  return static_cast<CountrySize>(state.range(0));
}

void ConvertIoBaseline(benchmark::State& state) {
  const Workspace& w = Workspace::Get(SizeOf(state));
  for (auto _ : state) ConversionIo(w);
  state.SetLabel(kSizeNames[SizeOf(state)]);
}

void ConvertCountryFile(benchmark::State& state) {
  Workspace& w = Workspace::Get(SizeOf(state));
  CountryDataHost host;  // no pause
  CountryData data(w.appDir, host);
  for (auto _ : state) data.ConvertCountryFile();
  state.counters["entries"] = data.List().Count();
  state.SetLabel(kSizeNames[SizeOf(state)]);
}

void ReadListLinesBaseline(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  for (auto _ : state) {
    std::ifstream in(w.appDir + kListFileName);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    benchmark::DoNotOptimize(lines.data());
  }
}

void LoadFromFile(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  CountryList list;
  for (auto _ : state) list.LoadFromFile(w.appDir + kListFileName);
  state.counters["entries"] = list.Count();
}

// The file I/O a start-up with a conversion cannot avoid, and so a rebuild too: the conversion's
// reading and writing, then reading the list file back and writing it again.
void StartUpIoBaseline(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  for (auto _ : state) {
    ConversionIo(w);
    std::ifstream back(w.appDir + "baseline-list.txt");
    std::vector<std::string> list;
    for (std::string line; std::getline(back, line);) list.push_back(std::move(line));
    benchmark::DoNotOptimize(list.data());
    WriteLines(w.appDir + "baseline-list.txt", w.listLines, w.listLines.size());
    MakeDurable(w.appDir + "baseline-list.txt", w.appDir);
  }
}

// CreateCountryList through RefreshCountryList, with the conversion (no pause).
void StartUp(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  CountryDataHost host;
  for (auto _ : state) {
    CountryData data(w.appDir, host);
    data.CreateCountryList();
    data.RefreshCountryList("a time that differs");
    benchmark::DoNotOptimize(data.List().Count());
  }
}

void Rebuild(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  CountryDataHost host;
  CountryData data(w.appDir, host);
  for (auto _ : state) data.RebuildCountryList();
  state.counters["entries"] = data.List().Count();
}

const CountryList& LoadedList() {
  static const CountryList list = [] {
    CountryList loaded;
    loaded.LoadFromFile(Workspace::Get().appDir + kListFileName);
    return loaded;
  }();
  return list;
}

// Visiting every byte of every line of the list: the least a scan of the records does.
void WalkListBaseline(benchmark::State& state) {
  const CountryList& list = LoadedList();
  for (auto _ : state) {
    std::size_t separators = 0;
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
      const std::string& line = list.Get(i);
      separators += static_cast<std::size_t>(std::count(line.begin(), line.end(), ';'));
    }
    benchmark::DoNotOptimize(separators);
  }
}

void LookupCallsignNoMatch(benchmark::State& state) {
  const CountryList& list = LoadedList();
  for (auto _ : state) benchmark::DoNotOptimize(LookupCallsign(list, "QQ9QQQ", '.'));
}

void SearchPlaceNoMatch(benchmark::State& state) {
  const CountryList& list = LoadedList();
  for (auto _ : state) benchmark::DoNotOptimize(SearchPlace(list, "NOWHERE LAND"));
}

// What every process pays before its first comparison: a collator for a tailored locale and
// for the root collation.
void CollatorStartUp(benchmark::State& state) {
  const char* const locales[] = {"de_DE.UTF-8", "C"};
  const char* const locale = locales[state.range(0)];
  for (auto _ : state) {
    platform::Collator collator(locale);
    benchmark::DoNotOptimize(collator.Compare("DL1ABC;", "DL;"));
  }
  state.SetLabel(locale);
}

// Reading the country file's zones with the XML reader; shown for information, without a goal.
void ReadCountryFileZones(benchmark::State& state) {
  const std::string path = Workspace::Get().appDir + kCountryFileName;
  for (auto _ : state) benchmark::DoNotOptimize(corvane::ReadCountryFileZones(path).ByKey.size());
}

// The same zones from the copy kept between runs, which every run after the first reads.
void ReadKeptZones(benchmark::State& state) {
  const std::string path = Workspace::Get().appDir + kCountryFileName;
  const std::string cache = Workspace::Get().appDir + "cache/";
  ReadCountryFileZonesKept(path, cache);  // kept by this first read
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadCountryFileZonesKept(path, cache).ByKey.size());
  }
}

const CountryFileZones& Zones() {
  static const CountryFileZones zones =
      corvane::ReadCountryFileZones(Workspace::Get().appDir + kCountryFileName);
  return zones;
}

// Building the resolver's index over the loaded list; zones are looked up as entries answer.
void BuildResolver(benchmark::State& state) {
  const CountryList& list = LoadedList();
  const CountryFileZones& zones = Zones();
  for (auto _ : state) {
    const Resolver resolver(list, &zones);
    benchmark::DoNotOptimize(resolver.EntryCount());
  }
}

const Resolver& BuiltResolver() {
  static const Resolver resolver(LoadedList(), &Zones());
  return resolver;
}

void ResolveNoMatch(benchmark::State& state) {
  const Resolver& resolver = BuiltResolver();
  for (auto _ : state) benchmark::DoNotOptimize(resolver.Resolve("QQ9QQQ"));
}

// Plain, exact, portable, compound and unresolvable calls, taken in turn.
const std::string kMixedCalls[] = {"DL1ABC",    "G4XYZ/P",  "W1ABC/4",    "VK9/W1ABC",
                                   "KG4AB",     "DX0RN",    "VE1ABC/VP9", "KH6/W1ABC/M",
                                   "DL1ABC/MM", "9KE/PG5M", "JA1ABC/QRP", "QQ9QQQ"};

void ResolveMixedCalls(benchmark::State& state) {
  const Resolver& resolver = BuiltResolver();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(resolver.Resolve(kMixedCalls[next]));
    next = (next + 1) % std::size(kMixedCalls);
  }
}

// The whole answer of corvane-cli resolve for one call, as a file of calls gets it: resolving and
// the record's TSV line, whose columns from the entry (zones, local time, both paths) are
// formatted when the entry first answers; a long run meets each entry many times.
void ResolveRecordTsv(benchmark::State& state) {
  const Resolver& resolver = BuiltResolver();
  std::ostringstream out;
  cli::RecordWriter writer(out, cli::RecordFormat::Tsv, cli::ResolveColumns(), false, '.');
  cli::ResolveRecords records(resolver, "JO01", DistanceUnit::Kilometres,
                              std::chrono::sys_seconds(std::chrono::seconds(1800000000)), writer);
  std::size_t next = 0;
  for (auto _ : state) {
    records.Write(kMixedCalls[next]);
    next = (next + 1) % std::size(kMixedCalls);
    // Emptied now and then, as standard output's buffer is.
    if (next == 0 && out.tellp() > (1 << 20)) out.str(std::string());
  }
}

constexpr int kRepetitions = 5;
BENCHMARK(ConvertIoBaseline)
    ->DenseRange(0, kCountrySizes - 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);
BENCHMARK(ConvertCountryFile)
    ->DenseRange(0, kCountrySizes - 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions);
BENCHMARK(StartUpIoBaseline)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(Rebuild)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(ReadListLinesBaseline)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(LoadFromFile)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(WalkListBaseline)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(LookupCallsignNoMatch)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(SearchPlaceNoMatch)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(CollatorStartUp)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(kRepetitions);
BENCHMARK(ReadCountryFileZones)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(ReadKeptZones)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BuildResolver)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(ResolveNoMatch)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(ResolveMixedCalls)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(ResolveRecordTsv)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  corvane::bench::MedianRecorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  struct Goal {
    const char* measured;
    const char* baseline;
    double limit;
    const char* note = "";
  };
  const Goal goals[] = {
      // The conversion is followed by a one-second pause: its time is for information.
      {"ConvertCountryFile/0", "ConvertIoBaseline/0", 0, "sample"},
      {"ConvertCountryFile/1", "ConvertIoBaseline/1", 0, "10k"},
      {"ConvertCountryFile/2", "ConvertIoBaseline/2", 0, "full"},
      {"StartUp", "StartUpIoBaseline", 1.5},
      {"Rebuild", "StartUpIoBaseline", 1.5},
      {"LoadFromFile", "ReadListLinesBaseline", 3.0},
      {"LookupCallsignNoMatch", "WalkListBaseline", 3.0},
      {"SearchPlaceNoMatch", "WalkListBaseline", 3.0},
      // The index is a standard hash map, built once per run in a few milliseconds.
      {"BuildResolver", "LoadFromFile", 2.0},
      {"ResolveNoMatch", "LookupCallsignNoMatch", 0.01},
      {"ResolveMixedCalls", "LookupCallsignNoMatch", 0.01},
      {"ResolveRecordTsv", "LookupCallsignNoMatch", 0.01},
      // For information: no goal.
      {"ReadKeptZones", "ReadCountryFileZones", 0},
  };
  // Wall-clock time is the goal's measure; CPU time is shown beside it because other work on a
  // shared machine stretches wall-clock time unevenly.
  std::cout << "\nRatios of medians to their baselines (same run): wall-clock, CPU\n";
  for (const Goal& goal : goals) {
    const auto measured = reporter.medians.find(goal.measured);
    const auto baseline = reporter.medians.find(goal.baseline);
    if (measured == reporter.medians.end() || baseline == reporter.medians.end()) continue;
    const double real = measured->second.real / baseline->second.real;
    const double cpu = measured->second.cpu / baseline->second.cpu;
    std::printf("  %-22s / %-22s %8.4fx %8.4fx", goal.measured, goal.baseline, real, cpu);
    if (goal.limit > 0) {
      std::printf("  (goal <= %gx) %s", goal.limit, real <= goal.limit ? "met" : "NOT MET");
    }
    std::printf("\n");
  }
  return 0;
}

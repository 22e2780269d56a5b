// Speed of corvane-cli check on a generated log of 1,000,000 QSOs (calls from the full country
// file's keys; CORVANE_CHECK_BENCH_QSOS in the environment sets another count, such as a small
// one for a profiler): checking, reporting and writing the completed copy, against resolve of the
// same calls as that command writes its records, measured in the same run; the program ends by
// printing the ratios (the goal: at most 3x). The pair of the goal writes to memory; a second
// pair writes files as the commands do.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "adif/adif_reader.h"
#include "adif/adif_writer.h"
#include "bench/bench_support.h"
#include "cli/check_command.h"
#include "cli/record_output.h"
#include "cli/resolve_command.h"
#include "clublog/dated_resolver.h"
#include "countrydata/country_data.h"
#include "countrydata/country_file_zones.h"
#include "logcheck/log_check.h"
#include "lookup/resolver.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

// The QSOs of the log: 1,000,000 unless CORVANE_CHECK_BENCH_QSOS says otherwise.
int QsoCount() {
  static const int count = [] {
    const char* given = std::getenv("CORVANE_CHECK_BENCH_QSOS");
    const int number = given ? std::atoi(given) : 0;
    return number > 0 ? number : 1000000;
  }();
  return count;
}
constexpr const char* kMyGrid = "JO01";

std::string Tagged(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value + " ";
}

// Where a benchmark's records (and check's completed copy) go: bytes in memory, made room for
// before any benchmark runs and kept from one iteration to the next, so that the pair compares
// the work each command does itself and not the kernel's work on freshly freed pages.
class MemorySink : public std::streambuf {
 public:
  // Begins again at no bytes, keeping the capacity.
  void Reset() { setp(bytes_.data(), bytes_.data() + bytes_.size()); }
  // Makes room for at least `size` bytes, its pages touched, and begins again.
  void Reserve(std::size_t size) {
    if (bytes_.size() < size) bytes_.resize(size);
    Reset();
  }
  std::size_t Size() const { return static_cast<std::size_t>(pptr() - pbase()); }
  void Append(std::string_view piece) {
    sputn(piece.data(), static_cast<std::streamsize>(piece.size()));
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const std::size_t used = Size();
    bytes_.resize(std::max<std::size_t>(2 * bytes_.size(), 1 << 16));
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    pbump(static_cast<int>(used));  // the records of one run stay far below 2 GiB
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }

 private:
  std::string bytes_;
};

// The list converted from the full country file, its zones, and a log of QsoCount() QSOs whose
// calls are the file's keys in turn: every third QSO has a COUNTRY, every other one a GRIDSQUARE.
class Workspace {
 public:
  static Workspace& Get() {
    static Workspace workspace;
    return workspace;
  }

  std::string logPath, copyPath, reportPath;
  std::vector<std::string> calls;
  CountryList list;
  CountryFileZones zones;
  std::unique_ptr<Resolver> resolver;
  std::unique_ptr<clublog::DatedResolver> dated;  // the country file alone, as without cty.xml
  // The records of both commands, and check's copy, in the pair of the goal.
  MemorySink records, copied;

 private:
  Workspace() {
    const char* override = std::getenv("CORVANE_COUNTRY_FILE");
    const fs::path source = override ? override : CORVANE_FULL_COUNTRY_FILE;
    const fs::path dir = fs::temp_directory_path() / "corvane-check-bench";
    fs::create_directories(dir);
    fs::copy_file(source, dir / kCountryFileName, fs::copy_options::overwrite_existing);
    const std::string appDir = dir.string() + "/";
    CountryDataHost host;
    CountryData(appDir, host).ConvertCountryFile();
    list.LoadFromFile(appDir + kListFileName);
    zones = ReadCountryFileZones(appDir + kCountryFileName);
    resolver = std::make_unique<Resolver>(list, &zones);
    dated = std::make_unique<clublog::DatedResolver>(*resolver, nullptr);

    std::ifstream plist(source);
    std::vector<std::string> keys;
    for (std::string line; std::getline(plist, line);) {
      if (line.starts_with("\t<key>")) keys.push_back(line.substr(6, line.find("</key>") - 6));
    }
    if (keys.empty()) {
      std::cerr << "no keys in " << source << " (set CORVANE_COUNTRY_FILE)\n";
      std::exit(1);
    }
    logPath = (dir / "log.adi").string();
    copyPath = (dir / "copy.adi").string();
    reportPath = (dir / "report.tsv").string();
    std::ofstream out(logPath, std::ios::binary | std::ios::trunc);
    out << "Generated log\r\n<ADIF_VER:5>3.1.4 <PROGRAMID:7>Corvane <EOH>\r\n";
    for (int i = 0; i < QsoCount(); ++i) {
      calls.push_back(keys[static_cast<std::size_t>(i) % keys.size()]);
      std::string qso = Tagged("CALL", calls.back());
      qso += Tagged("QSO_DATE", "20240315") + Tagged("TIME_ON", "1200") + Tagged("BAND", "20m");
      qso += Tagged("MODE", "SSB") + Tagged("RST_SENT", "59") + Tagged("RST_RCVD", "57");
      if (i % 3 == 0) qso += Tagged("COUNTRY", "Somewhere");
      if (i % 2 == 0) qso += Tagged("GRIDSQUARE", "JO62");
      qso += Tagged("APP_BENCH_SERIAL", std::to_string(i));
      out << qso << "<EOR>\r\n";
    }
    const auto logBytes = static_cast<std::size_t>(out.tellp());
    records.Reserve(2 * logBytes);
    copied.Reserve(2 * logBytes);
  }
};

// resolve --format tsv of the calls, as that command writes its records: one per call.
void ResolveCalls(const Workspace& w, std::ostream& report) {
  static const auto now =
      std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  cli::RecordWriter writer(report, cli::RecordFormat::Tsv, cli::ResolveColumns(), false, '.');
  cli::ResolveRecords records(*w.resolver, kMyGrid, DistanceUnit::Kilometres, now, writer);
  for (const std::string& call : w.calls) records.Write(call);
}

// What corvane-cli check --format tsv --write does: the log read as a stream, each QSO resolved
// as the command resolves it (each entry described once) and checked with its entity's zones,
// its record written to `report`, the copy given to `copySink` piece by piece, and the summary.
// Gives the number of changes in the copy.
std::size_t CheckLog(const Workspace& w, std::ostream& report, const adif::Sink& copySink) {
  platform::InputFile log(w.logPath, platform::ReadErrors::ListFile);
  adif::CompletedCopy copy(copySink);
  adif::Reader reader([&log](char* buffer, std::size_t size) { return log.Read(buffer, size); },
                      [&copy](std::string_view text) { copy.Pass(text); });
  logcheck::Summary summary;
  logcheck::Checker checker({kMyGrid, false});
  cli::CheckResolutions resolutions(*w.dated, 0);
  cli::RecordWriter writer(report, cli::RecordFormat::Tsv, cli::CheckColumns(), false, '.');
  cli::CheckRecords records(writer, DistanceUnit::Kilometres);
  adif::Qso qso;
  logcheck::QsoCheck check;
  std::size_t changed = 0;
  while (reader.Next(qso)) {
    const adif::Field* call = qso.Find("CALL");
    const cli::CheckResolutions::Resolved& resolved =
        resolutions.Of(call ? call->Value : std::string_view(), qso);
    const Resolution& r = resolved.resolution;
    checker.Check(qso, r, resolved.texts, check, resolved.zones);
    summary.Add(check, r);
    records.Write(check, r);
    copy.Add(qso, check.Changes);
    changed += check.Changes.Set.size();
  }
  copy.Finish();
  benchmark::DoNotOptimize(logcheck::SummaryLines(summary));
  return changed;
}

// The pair that the goal is about: both commands' records, and check's copy, to memory.
void ResolveBaseline(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  std::ostream report(&w.records);
  for (auto _ : state) {
    w.records.Reset();
    ResolveCalls(w, report);
    benchmark::DoNotOptimize(w.records.Size());
  }
}

void CheckAndWrite(benchmark::State& state) {
  Workspace& w = Workspace::Get();
  std::ostream report(&w.records);
  std::size_t changed = 0;
  for (auto _ : state) {
    w.records.Reset();
    w.copied.Reset();
    changed = CheckLog(w, report, [&w](std::string_view piece) { w.copied.Append(piece); });
    benchmark::DoNotOptimize(w.records.Size() + w.copied.Size());
  }
  state.counters["changes"] = static_cast<double>(changed);
}

// The same pair as the commands write files: the records to a file, and the copy through a
// temporary file, synced and renamed. The kernel's file work varies from run to run on machines
// that give freed pages back: shown, not the goal.
void ResolveToFile(benchmark::State& state) {
  const Workspace& w = Workspace::Get();
  for (auto _ : state) {
    std::ofstream report(w.reportPath, std::ios::trunc);
    ResolveCalls(w, report);
  }
}

void CheckToFile(benchmark::State& state) {
  const Workspace& w = Workspace::Get();
  for (auto _ : state) {
    std::ofstream report(w.reportPath, std::ios::trunc);
    platform::FileReplacement out(w.copyPath, platform::Durability::Synced,
                                  platform::Target::AnyFile);
    CheckLog(w, report, [&out](std::string_view piece) { out.Write(piece); });
    out.Commit();
  }
}

BENCHMARK(ResolveBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(ResolveToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckToFile)->Unit(benchmark::kMillisecond);

// The ratio of a pair's medians, when both ran.
void PrintRatio(const bench::MedianRecorder& reporter, const char* measured, const char* baseline,
                const char* goal) {
  const auto m = reporter.medians.find(measured);
  const auto b = reporter.medians.find(baseline);
  if (m == reporter.medians.end() || b == reporter.medians.end()) return;
  std::printf("  %s / %s %6.2fx %6.2fx%s\n", measured, baseline, m->second.real / b->second.real,
              m->second.cpu / b->second.cpu, goal);
}

}  // namespace

// Runs each benchmark 5 times, the repetitions of all in random order, so that a slow spell of
// the machine falls on both sides of a pair alike; --benchmark_repetitions and
// --benchmark_enable_random_interleaving on the command line say otherwise. The workspace is
// made before any benchmark runs (a profiler's toggle on a benchmark leaves it out).
int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, {repetitions.data(), interleaving.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  Workspace::Get();
  corvane::bench::MedianRecorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nRatio of medians (same run, %d QSOs): wall-clock, CPU\n", QsoCount());
  PrintRatio(reporter, "CheckAndWrite", "ResolveBaseline", " (goal at most 3x)");
  PrintRatio(reporter, "CheckToFile", "ResolveToFile", " (files written and synced)");
  return 0;
}

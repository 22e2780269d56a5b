// Speed of corvane-cli check on a generated log of 1,000,000 QSOs (calls from the full country
// file's keys; CORVANE_CHECK_BENCH_QSOS in the environment sets another count, such as a small
// one for a profiler): checking, reporting and writing the completed copy, against resolve of the
// same calls as that command writes its records, measured in the same run; the program ends by
// printing the ratio (the goal: at most 3x).

#include <benchmark/benchmark.h>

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
#include <string>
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
  }
};

// resolve of the same calls, as that command writes them: one TSV record per call to a file.
void ResolveBaseline(benchmark::State& state) {
  const Workspace& w = Workspace::Get();
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  for (auto _ : state) {
    std::ofstream report(w.reportPath, std::ios::trunc);
    cli::RecordWriter writer(report, cli::RecordFormat::Tsv, cli::ResolveColumns(), false, '.');
    cli::ResolveRecords records(*w.resolver, kMyGrid, DistanceUnit::Kilometres, now, writer);
    for (const std::string& call : w.calls) records.Write(call);
  }
}

// What corvane-cli check --format tsv --write does: the log read as a stream, each QSO resolved
// as the command resolves it (each entry described once) and checked with its entity's zones,
// its record written, the copy streamed to its temporary file and put in place at the end, and
// the summary.
void CheckAndWrite(benchmark::State& state) {
  const Workspace& w = Workspace::Get();
  std::size_t changed = 0;
  for (auto _ : state) {
    platform::InputFile log(w.logPath, platform::ReadErrors::ListFile);
    platform::FileReplacement out(w.copyPath, platform::Durability::Synced,
                                  platform::Target::AnyFile);
    adif::CompletedCopy copy([&out](std::string_view piece) { out.Write(piece); });
    adif::Reader reader([&log](char* buffer, std::size_t size) { return log.Read(buffer, size); },
                        [&copy](std::string_view text) { copy.Pass(text); });
    logcheck::Summary summary;
    logcheck::Checker checker({kMyGrid, false});
    cli::CheckResolutions resolutions(*w.dated, 0);
    std::ofstream report(w.reportPath, std::ios::trunc);
    cli::RecordWriter writer(report, cli::RecordFormat::Tsv, cli::CheckColumns(), false, '.');
    cli::CheckRecords records(writer, DistanceUnit::Kilometres);
    adif::Qso qso;
    logcheck::QsoCheck check;
    changed = 0;
    while (reader.Next(qso)) {
      const adif::Field* call = qso.Find("CALL");
      const Resolution& r = resolutions.Of(call ? call->Value : std::string_view(), qso);
      checker.Check(qso, r, check, resolutions.ZonesOf(r));
      summary.Add(check, r);
      records.Write(check, r);
      copy.Add(qso, check.Changes);
      changed += check.Changes.Set.size();
    }
    copy.Finish();
    out.Commit();
    benchmark::DoNotOptimize(logcheck::SummaryLines(summary));
  }
  state.counters["changes"] = static_cast<double>(changed);
}

constexpr int kRepetitions = 5;
BENCHMARK(ResolveBaseline)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(CheckAndWrite)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  corvane::bench::MedianRecorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto m = reporter.medians.find("CheckAndWrite");
  const auto b = reporter.medians.find("ResolveBaseline");
  if (m == reporter.medians.end() || b == reporter.medians.end()) return 0;
  std::printf("\nRatio of medians (same run, %d QSOs): wall-clock, CPU\n", QsoCount());
  std::printf("  CheckAndWrite / ResolveBaseline %6.2fx %6.2fx (goal at most 3x)\n",
              m->second.real / b->second.real, m->second.cpu / b->second.cpu);
  return 0;
}

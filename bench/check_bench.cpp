// Speed of corvane-cli check on a generated log of 100,000 QSOs (calls from the full country
// file's keys): checking, reporting and writing the completed copy, against resolving the same
// calls with resolve's records plus a plain read and write of the log, measured in the same
// run; the program ends by printing the ratio.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adif/adif_reader.h"
#include "adif/adif_writer.h"
#include "bench/bench_support.h"
#include "cli/record_output.h"
#include "countrydata/country_data.h"
#include "logcheck/log_check.h"
#include "lookup/resolver.h"
#include "platform/country_file_zones.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr int kQsos = 100000;
constexpr const char* kMyGrid = "JO01";

std::string Tagged(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value + " ";
}

// The list converted from the full country file, its zones, and a log of kQsos QSOs whose calls
// are the file's keys in turn: every third QSO has a COUNTRY, every other one a GRIDSQUARE.
class Workspace {
 public:
  static Workspace& Get() {
    static Workspace workspace;
    return workspace;
  }

  std::string logPath, copyPath, reportPath;
  std::vector<std::string> calls;
  CountryList list;
  platform::CountryFileZones zones;
  std::unique_ptr<Resolver> resolver;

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
    zones = platform::ReadCountryFileZones(appDir + kCountryFileName);
    resolver = std::make_unique<Resolver>(list, &zones);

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
    for (int i = 0; i < kQsos; ++i) {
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

std::string ReadWhole(const std::string& path) {
  std::string bytes(fs::file_size(path), '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

cli::Field Optional(const std::optional<int>& value) {
  return value ? cli::Field(static_cast<long long>(*value)) : cli::Field();
}
cli::Field Optional(const std::optional<double>& value) {
  return value ? cli::Field(*value) : cli::Field();
}

// resolve's records for the calls, as that command writes them (without the local time), plus
// a plain read and write of the log.
void ResolveReadWriteBaseline(benchmark::State& state) {
  const Workspace& w = Workspace::Get();
  for (auto _ : state) {
    {
      std::ofstream report(w.reportPath, std::ios::trunc);
      cli::RecordWriter writer(report, cli::RecordFormat::Tsv, std::vector<std::string>(19), false,
                               '.');
      for (const std::string& call : w.calls) {
        const Resolution r = w.resolver->Resolve(call);
        std::vector<cli::Field> fields = {call,
                                          std::string(StatusText(r.Status)),
                                          r.Reason,
                                          r.Country,
                                          r.MainPrefix,
                                          r.WaeOnly,
                                          r.Continent,
                                          Optional(r.CqZone),
                                          Optional(r.ItuZone),
                                          Optional(r.UtcOffset),
                                          cli::Field(),
                                          Optional(r.Lat),
                                          Optional(r.Long),
                                          r.Grid};
        if (r.Lat && r.Long) {
          const Paths paths = PathsFrom(kMyGrid, *r.Lat, *r.Long);
          fields.insert(fields.end(), {paths.ShortBearing, std::round(paths.ShortDistance),
                                       paths.LongBearing, std::round(paths.LongDistance)});
        }
        writer.Write(fields);
      }
    }
    const std::string bytes = ReadWhole(w.logPath);
    std::ofstream copy(w.copyPath, std::ios::binary | std::ios::trunc);
    copy.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

// What corvane-cli check --format tsv --write does: the log read once, each QSO resolved and
// checked, its record written, the copy gathered and then put in place through a temporary
// file, and the summary.
void CheckAndWrite(benchmark::State& state) {
  const Workspace& w = Workspace::Get();
  std::size_t changed = 0;
  for (auto _ : state) {
    const std::string bytes = ReadWhole(w.logPath);
    std::string copyBytes;
    copyBytes.reserve(bytes.size() + bytes.size() / 4);
    adif::CompletedCopy copy(bytes, [&copyBytes](std::string_view piece) { copyBytes += piece; });
    logcheck::Summary summary;
    {
      std::ofstream report(w.reportPath, std::ios::trunc);
      cli::RecordWriter writer(report, cli::RecordFormat::Tsv, std::vector<std::string>(23), false,
                               '.');
      adif::Reader reader(bytes);
      adif::Qso qso;
      const logcheck::CheckOptions options{kMyGrid, false};
      changed = 0;
      while (reader.Next(qso)) {
        const adif::Field* call = qso.Find("CALL");
        const Resolution r = w.resolver->Resolve(call ? call->Value : std::string_view());
        const logcheck::QsoCheck check = logcheck::CheckQso(qso, r, options);
        summary.Add(check, r);
        std::vector<cli::Field> fields = {check.Call,
                                          static_cast<long long>(check.Number),
                                          check.Date,
                                          check.Time,
                                          check.Band,
                                          std::string(StatusText(r.Status)),
                                          std::string(logcheck::VerdictText(check.Overall))};
        for (const logcheck::FieldCheck& field : check.Fields) {
          fields.push_back(field.InLog ? cli::Field(*field.InLog) : cli::Field());
          fields.emplace_back(field.Resolved);
          fields.emplace_back(std::string(logcheck::VerdictText(field.Result)));
        }
        if (check.Path) {
          fields.emplace_back(check.Path->ShortBearing);
          fields.emplace_back(std::round(check.Path->ShortDistance));
          fields.emplace_back(std::string("entity"));
        }
        writer.Write(fields);
        copy.Add(qso, check.Changes);
        changed += check.Changes.Set.size();
      }
    }
    copy.Finish();
    platform::ReplaceFileContent(w.copyPath, copyBytes);
    benchmark::DoNotOptimize(logcheck::SummaryLines(summary));
  }
  state.counters["changes"] = static_cast<double>(changed);
}

constexpr int kRepetitions = 5;
BENCHMARK(ResolveReadWriteBaseline)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(CheckAndWrite)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  corvane::bench::MedianRecorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto m = reporter.medians.find("CheckAndWrite");
  const auto b = reporter.medians.find("ResolveReadWriteBaseline");
  if (m == reporter.medians.end() || b == reporter.medians.end()) return 0;
  std::printf("\nRatio of medians (same run, %d QSOs): wall-clock, CPU\n", kQsos);
  std::printf("  CheckAndWrite / ResolveReadWriteBaseline %6.2fx %6.2fx (goal under 2x)\n",
              m->second.real / b->second.real, m->second.cpu / b->second.cpu);
  return 0;
}

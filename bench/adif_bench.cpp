// Speed of the ADIF reader and the completed copy on a generated log of 100,000 QSOs, each
// against a plain read (and write) of the same bytes measured in the same run; the program ends
// by printing the ratios.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "adif/adif_reader.h"
#include "adif/adif_writer.h"
#include "bench/bench_support.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane::adif;

constexpr int kQsos = 100000;

// The length is counted from the value, in bytes, and the space after it lies outside that length:
// BAND with 20m gives "<BAND:3>20m ".
std::string Tagged(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value + " ";
}

// A log of kQsos QSOs whose calls are the full country file's keys in turn, with the fields a
// logger writes; every third QSO has a COUNTRY, every other one a GRIDSQUARE.
class Workspace {
 public:
  // The log is generated on the first call. The benchmarks call this ahead of their timing loops,
  // so that work is not in their times, and all of them read the same file.
  static Workspace& Get() {
    static Workspace workspace;
    return workspace;
  }

  std::string logPath;
  std::string copyPath;
  std::size_t bytes = 0;

 private:
  Workspace() {
    const char* override = std::getenv("CORVANE_COUNTRY_FILE");
    const std::string source = override ? override : CORVANE_FULL_COUNTRY_FILE;
    std::ifstream plist(source);
    std::vector<std::string> keys;
    for (std::string line; std::getline(plist, line);) {
      // The tab and the tag take 6 characters, so the key starts at index 6. In "\t<key>DL1</key>"
      // the closing tag is found at 9, and 9 - 6 gives the length 3.
      if (line.starts_with("\t<key>")) keys.push_back(line.substr(6, line.find("</key>") - 6));
    }
    // Without a key, the remainder by keys.size() below would divide by zero.
    if (keys.empty()) {
      std::cerr << "no keys in " << source << " (set CORVANE_COUNTRY_FILE)\n";
      std::exit(1);
    }
    const fs::path dir = fs::temp_directory_path() / "corvane-adif-bench";
    fs::create_directories(dir);
    logPath = (dir / "log.adi").string();
    copyPath = (dir / "copy.adi").string();
    std::ofstream out(logPath, std::ios::binary | std::ios::trunc);
    // These lengths are written by hand and must follow their values: 5 for 3.1.4, 7 for Corvane.
    out << "Generated log\r\n<ADIF_VER:5>3.1.4 <PROGRAMID:7>Corvane <EOH>\r\n";
    for (int i = 0; i < kQsos; ++i) {
      std::string qso = Tagged("CALL", keys[static_cast<std::size_t>(i) % keys.size()]);
      qso += Tagged("QSO_DATE", "20240315") + Tagged("TIME_ON", "1200") + Tagged("BAND", "20m");
      qso += Tagged("MODE", "SSB") + Tagged("RST_SENT", "59") + Tagged("RST_RCVD", "57");
      // The two optional fields make a pattern of six QSOs: number 0 has both, 1 neither, 2 the
      // grid, 3 the country. A QSO is thus written with 8 to 10 fields.
      if (i % 3 == 0) qso += Tagged("COUNTRY", "Somewhere");
      if (i % 2 == 0) qso += Tagged("GRIDSQUARE", "JO62");
      qso += Tagged("APP_BENCH_SERIAL", std::to_string(i));
      out << qso << "<EOR>\r\n";
    }
    // Closing flushes the stream's buffer; a size taken before that could miss the last bytes.
    out.close();
    bytes = fs::file_size(logPath);
  }
};

// Sizes the string first and fills it with one read. The measured benchmarks read through this
// too, so the ratios compare equal reading.
std::string ReadWhole(const std::string& path) {
  std::string bytes(fs::file_size(path), '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The stream is closed on return, which puts the final flush inside the timed iteration.
void WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PlainReadBaseline(benchmark::State& state) {
  const Workspace& w = Workspace::Get();
  for (auto _ : state) {
    const std::string bytes = ReadWhole(w.logPath);
    // Keeps the compiler from dropping a read whose result is otherwise unused.
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(w.bytes));
}

void ReadAdif(benchmark::State& state) {
  const Workspace& w = Workspace::Get();
  std::size_t fields = 0;
  for (auto _ : state) {
    const std::string bytes = ReadWhole(w.logPath);
    Reader reader(bytes);
    Qso qso;
    // Begins again in each iteration, so the counter shows the fields of one pass and not their
    // sum over the run.
    fields = 0;
    while (reader.Next(qso)) fields += qso.Fields.size();
    benchmark::DoNotOptimize(fields);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(w.bytes));
  state.counters["fields"] = static_cast<double>(fields);
}

void PlainReadWriteBaseline(benchmark::State& state) {
  const Workspace& w = Workspace::Get();
  for (auto _ : state) WriteWhole(w.copyPath, ReadWhole(w.logPath));
}

// Reads the log and writes the copy with the six fields a check fills in, QSO by QSO.
void WriteCompletedCopy(benchmark::State& state) {
  const Workspace& w = Workspace::Get();
  // Built once before the timing and given to every QSO: working out changes is no part of this
  // measurement.
  const QsoChanges changes{{{"COUNTRY", "Fed. Rep. of Germany"},
                            {"CONT", "EU"},
                            {"CQZ", "14"},
                            {"ITUZ", "28"},
                            {"DISTANCE", "1234"},
                            {"ANT_AZ", "123"}},
                           false};
  for (auto _ : state) {
    const std::string bytes = ReadWhole(w.logPath);
    std::ofstream out(w.copyPath, std::ios::binary | std::ios::trunc);
    // The copy's sink refers to the stream, and the reader's callback to the copy. Declared in
    // this order, each is destroyed before what it refers to.
    CompletedCopy copy([&out](std::string_view piece) {
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    });
    // The copy is fed from two sides: text the reader hands to this callback, and the QSOs added
    // in the loop.
    Reader reader(bytes, [&copy](std::string_view piece) { copy.Pass(piece); });
    Qso qso;
    while (reader.Next(qso)) copy.Add(qso, changes);
    copy.Finish();
  }
}

// The library reports a median only for repeated runs, and the closing ratios are made from
// medians alone.
constexpr int kRepetitions = 5;
BENCHMARK(PlainReadBaseline)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(ReadAdif)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(PlainReadWriteBaseline)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(WriteCompletedCopy)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the library's own flags from argv, so what is left over is a mistake
  // and ends the program.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  corvane::bench::MedianRecorder reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // The names must match the registered functions exactly, since the medians are looked up by
  // them.
  const std::pair<const char*, const char*> ratios[] = {
      {"ReadAdif", "PlainReadBaseline"},
      {"WriteCompletedCopy", "PlainReadWriteBaseline"},
  };
  std::cout << "\nRatios of medians to their baselines (same run, " << kQsos
            << " QSOs): wall-clock, CPU\n";
  for (const auto& [measured, baseline] : ratios) {
    const auto m = reporter.medians.find(measured);
    const auto b = reporter.medians.find(baseline);
    // A filter on the command line can leave out either side; that ratio is then skipped.
    if (m == reporter.medians.end() || b == reporter.medians.end()) continue;
    // Both sides are registered in milliseconds, so the unit cancels out: 30 against 20 prints
    // 1.50x.
    std::printf("  %-20s / %-22s %6.2fx %6.2fx\n", measured, baseline,
                m->second.real / b->second.real, m->second.cpu / b->second.cpu);
  }
  return 0;
}

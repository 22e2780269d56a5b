#pragma once

// What the benchmarks share: the medians of each benchmark, kept while Google Benchmark prints.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace corvane::bench {

struct Times {
  double real;
  double cpu;
};

// Keeps the median times of each benchmark by name and arguments ("ConvertCountryFile/0") besides
// printing as usual, so that a program can end with ratios to baselines measured in the same run.
class MedianRecorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median") {
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        medians[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Times> medians;
};

}  // namespace corvane::bench

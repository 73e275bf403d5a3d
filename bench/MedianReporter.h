#pragma once
// The console report of a benchmark program that also keeps each benchmark's median real time
// per iteration (the machine is shared, so every benchmark runs repeatedly), so that the
// program can print its ratios against the baselines measured in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace vs::bench {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Benchmark name (with its arguments and the "_median" suffix) -> median time.
  std::map<std::string, double> times;
};

}  // namespace vs::bench

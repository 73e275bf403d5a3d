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
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        times[r.benchmark_name()] = r.GetAdjustedRealTime();
        medians_[r.run_name.str()] = r.GetAdjustedRealTime();
      } else if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        single_.emplace(r.run_name.str(), r.GetAdjustedRealTime());
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Benchmark name (with its arguments and the "_median" suffix) -> median time.
  std::map<std::string, double> times;
  // The median time of a benchmark by its run name (with its arguments, without a suffix), or
  // its one run's time when it ran once; 0 when it did not run.
  double median(const std::string& runName) const {
    if (auto it = medians_.find(runName); it != medians_.end()) return it->second;
    if (auto it = single_.find(runName); it != single_.end()) return it->second;
    return 0;
  }

 private:
  std::map<std::string, double> medians_, single_;
};

}  // namespace vs::bench

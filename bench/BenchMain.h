#pragma once
// What every benchmark program does first: Google Benchmark with this project's defaults
// (repeated runs, interleaved in random order so that a machine that slows down or speeds up
// weighs on a benchmark and its baseline alike, aggregates only). Flags on the command line
// come later and win.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace vs::bench {

// False when the command line holds a flag that Google Benchmark does not know.
inline bool initialize(int argc, char** argv, int repetitions) {
  static std::string flags[] = {
      "--benchmark_repetitions=" + std::to_string(repetitions),
      "--benchmark_report_aggregates_only=true",
      "--benchmark_enable_random_interleaving=true",
  };
  std::vector<char*> args{argv[0]};
  for (std::string& f : flags) args.push_back(f.data());
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  static std::vector<char*> kept;  // Google Benchmark keeps pointers into the arguments
  kept = args;
  benchmark::Initialize(&count, kept.data());
  return !benchmark::ReportUnrecognizedArguments(count, kept.data());
}

}  // namespace vs::bench

// Memory per object of a running game against a bare Box2D body, measured in one run and
// reported as a ratio.
//
// The scene is the pile of bench/PileScene.h at N = 10,000 boxes: launched in the app (its
// first screen shown, then 60 frames), against a bare Box2D world with the same bodies stepped
// as often. Each build runs in a child process of its own (fork), so that it starts from the
// same memory and its peak is its own: the figure is the growth of the peak resident set
// (VmHWM over the VmRSS at the start) and, beside it, the growth of the bytes the allocator
// holds for live blocks, both at N minus at an empty scene (the app's own start and the
// ground), divided by N. Three repetitions; the medians are reported.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "BenchMain.h"
#include "PileScene.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kSettleFrames = 60;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), or 0.
double statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line))
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
      return std::stod(line.substr(n + 1));
  return 0;
}

double liveHeapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

struct Growth {
  double peakBytes = 0, heapBytes = 0;
  bool ok = false;
};

// What build() adds, in a child process. build calls `sample` while its scene stands and
// returns false when the scene did not come up.
using Sample = std::function<void()>;
Growth measureInChild(const std::function<bool(const Sample&)>& build) {
  int fd[2];
  if (pipe(fd) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    close(fd[0]);
    Growth g;
    const double rss = statusKb("VmRSS") * 1024, heap = liveHeapBytes();
    g.ok = build([&] {
      g.heapBytes = liveHeapBytes() - heap;
      g.peakBytes = statusKb("VmHWM") * 1024 - rss;
    });
    const ssize_t written = write(fd[1], &g, sizeof g);
    _exit(written == static_cast<ssize_t>(sizeof g) ? 0 : 1);
  }
  close(fd[1]);
  Growth g;
  const bool got = read(fd[0], &g, sizeof g) == static_cast<ssize_t>(sizeof g);
  close(fd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return g;
}

Growth bareWorld(int n) {
  return measureInChild([n](const Sample& sample) {
    auto world = vs::bench::barePileWorld(n);
    for (int i = 0; i < kSettleFrames; ++i) world->Step(1.0f / 60, 8, 3);
    sample();
    return true;
  });
}

Growth game(const vs::test::ScratchDir& dir) {
  return measureInChild([&dir](const Sample& sample) {
    vs::App a(vs::test::testOptions(dir / "data", "iPhone OS"));
    if (!vs::bench::launchPileGame(a, dir)) return false;
    for (int i = 0; i < kSettleFrames; ++i) a.loop->step();
    sample();
    return true;
  });
}

void report(benchmark::State& state, const Growth& empty, const Growth& full) {
  if (!empty.ok || !full.ok) {
    state.SkipWithError("a scene did not come up");
    return;
  }
  state.counters["peakPerObject"] = (full.peakBytes - empty.peakBytes) / kObjects;
  state.counters["heapPerObject"] = (full.heapBytes - empty.heapBytes) / kObjects;
}

void BM_BareBodyMemory(benchmark::State& state) {
  for (auto _ : state) report(state, bareWorld(0), bareWorld(kObjects));
}

void BM_GameObjectMemory(benchmark::State& state) {
  vs::test::ScratchDir empty, full;
  vs::bench::writePileGame(empty, 0, true, false);
  vs::bench::writePileGame(full, kObjects, true, false);
  for (auto _ : state) report(state, game(empty), game(full));
}

BENCHMARK(BM_BareBodyMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameObjectMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keeps the counters of each benchmark's median (or of its one run).
class CounterReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (median || (r.run_type == Run::RT_Iteration && !counters.count(r.run_name.str())))
        for (const auto& [k, c] : r.counters) counters[r.run_name.str()][k] = c.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::map<std::string, double>> counters;
};

}  // namespace

int main(int argc, char** argv) {
  // Later flags win: the command line may change these defaults.
  if (!vs::bench::initialize(argc, argv, 3)) return 1;
  CounterReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto& bare = reporter.counters["BM_BareBodyMemory/iterations:1"];
  auto& ours = reporter.counters["BM_GameObjectMemory/iterations:1"];
  std::printf("\n");
  for (const char* k : {"peakPerObject", "heapPerObject"})
    if (bare.count(k) && ours.count(k) && bare[k] > 0)
      std::printf("%-13s game object %7.0f B, bare body %7.0f B, ratio %.2f\n", k, ours[k], bare[k],
                  ours[k] / bare[k]);
  return 0;
}

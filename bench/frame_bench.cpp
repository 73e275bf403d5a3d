// The whole headless frame of a running game against the bare Box2D step of the same world,
// measured in one run and reported as ratios of medians per scene size.
//
// The scene is the pile of bench/PileScene.h (N dynamic boxes over a static ground, no rules),
// launched in the app through the game screen. A timed frame is one loop frame of the app:
// input, timers, the frame event (clock, bound texts, camera follow, frame rules, motion), the
// physics step, the collision events and the draw stage (sprites, transitions), without a
// drawing; its allocations per frame are counted too. The baseline steps a bare Box2D world with
// the same bodies. Both time the same 300
// frames from the drop on; the runs repeat (nine times unless --benchmark_repetitions says
// otherwise) in random interleaved order, so a machine that slows down or speeds up weighs on
// both alike.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "MedianReporter.h"
#include "PileScene.h"

// Every allocation of the process is counted, so that the frame can report its own.
namespace {
std::size_t gAllocations = 0;
}  // namespace

// GCC sees the free of a replaced operator new's memory as a mismatch; here it is the pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kFrames = 300;

void BM_BareStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto world = vs::bench::barePileWorld(n);
  for (auto _ : state) world->Step(1.0f / 60, 8, 3);
  state.counters["bodies"] = n;
}

void BM_HeadlessFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  vs::test::ScratchDir dir;
  vs::bench::writePileGame(dir, n, true, false);
  vs::App a(vs::test::testOptions(dir / "data", "iPhone OS"));
  if (!vs::bench::launchPileGame(a, dir)) {
    state.SkipWithError("the game did not load");
    return;
  }
  const std::size_t before = gAllocations;
  for (auto _ : state) a.loop->step();
  state.counters["bodies"] = n;
  // What the app's code allocates per frame (Box2D's own allocator is not counted).
  state.counters["allocsPerFrame"] =
      static_cast<double>(gAllocations - before) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_BareStep)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessFrame)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Later flags win: the command line may change these defaults.
  std::vector<char*> args{argv[0]};
  std::string repetitions = "--benchmark_repetitions=9";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  args.push_back(repetitions.data());
  args.push_back(aggregates.data());
  args.push_back(interleaving.data());
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  vs::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n");
  for (const char* n : {"100", "500", "2000"}) {
    const std::string suffix = std::string("/") + n + "/iterations:300";
    const double bare = reporter.median("BM_BareStep" + suffix);
    const double frame = reporter.median("BM_HeadlessFrame" + suffix);
    if (bare > 0 && frame > 0)
      std::printf("headless frame / bare Box2D step, %5s boxes: %.2f\n", n, frame / bare);
  }
  return 0;
}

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

#include "BenchMain.h"
#include "CountAllocations.h"
#include "MedianReporter.h"
#include "PileScene.h"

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
  const std::size_t before = vs::bench::gAllocations;
  for (auto _ : state) a.loop->step();
  state.counters["bodies"] = n;
  // What the app's code allocates per frame (Box2D's own allocator is not counted).
  state.counters["allocsPerFrame"] = static_cast<double>(vs::bench::gAllocations - before) /
                                     static_cast<double>(state.iterations());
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
  if (!vs::bench::initialize(argc, argv, 9)) return 1;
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

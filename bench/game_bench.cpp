// Frames of a running game against the bare physics of the same world, and a game's start-up.
//
// Frames: a generated game of N boxes (100, 500, 2,000; 20 units, a grid over a static ground,
// gravity 9.8) with one "Game Enter Frame" rule per box (a condition on the box's yPos and an
// edited variable), launched in the app through the game screen. A timed frame is one loop
// frame of the app (input, timers, the frame event with the clock, bound texts, camera follow,
// the rules and motion; the physics step; the collision rules; the draw stage) and a headless
// drawing of the stage (also reported without it). The baseline is a bare Box2D world with the same
// bodies stepped once. Both run the same 300 frames from the drop on, three times; the ratio is of
// the medians.
//
// Start-up: a project of 1,000 placed objects, from the launch step to the first screen shown
// (the orientation wait of one tick included, on the virtual clock).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "MedianReporter.h"
#include "PileScene.h"
#include "platform/render/HeadlessRenderer.h"

namespace {

constexpr int kFrames = 300;

using vs::bench::launchPileGame;
using vs::bench::writePileGame;

void BM_BareBox2D(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto world = vs::bench::barePileWorld(n);
  for (auto _ : state) world->Step(1.0f / 60, 8, 3);
  state.counters["bodies"] = n;
}

void BM_GameFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool draw = state.range(1) != 0;
  vs::test::ScratchDir dir;
  writePileGame(dir, n, true, true);
  vs::App a(vs::test::testOptions(dir / "data", "iPhone OS"));
  if (!launchPileGame(a, dir)) {
    state.SkipWithError("the game did not load");
    return;
  }
  vs::HeadlessRenderer renderer(*a.stage);
  for (auto _ : state) {
    a.loop->step();
    if (draw) renderer.render();
  }
  state.counters["bodies"] = n;
}

void BM_GameStartUp(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  vs::test::ScratchDir dir;
  writePileGame(dir, n, false, false);
  for (auto _ : state) {
    state.PauseTiming();
    vs::test::ScratchDir data;
    auto a = std::make_unique<vs::App>(vs::test::testOptions(data.path(), "iPhone OS"));
    state.ResumeTiming();
    if (!launchPileGame(*a, dir)) state.SkipWithError("the game did not load");
    state.PauseTiming();
    a.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = n;
}

BENCHMARK(BM_BareBox2D)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(kFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
// The second argument: 1 with the headless drawing, 0 without (the split of the figure).
BENCHMARK(BM_GameFrame)
    ->Args({100, 1})
    ->Args({500, 1})
    ->Args({2000, 1})
    ->Args({100, 0})
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Iterations(kFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameStartUp)
    ->Arg(1000)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vs::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto& t = reporter.times;
  std::printf("\n");
  for (const char* n : {"100", "500", "2000"}) {
    const std::string bare = std::string("BM_BareBox2D/") + n + "/iterations:300/repeats:3_median";
    for (const char* draw : {"1", "0"}) {
      const std::string ours =
          std::string("BM_GameFrame/") + n + "/" + draw + "/iterations:300/repeats:3_median";
      if (t.count(bare) && t.count(ours) && t[bare] > 0)
        std::printf("game frame%s / bare Box2D step, %5s bodies and rules: %.2f\n",
                    *draw == '1' ? " with drawing" : " without drawing", n, t[ours] / t[bare]);
    }
  }
  return 0;
}

// One save of the info box (seven keys, each save changing a value, so every save writes)
// on a real file in a scratch folder, against the cost of the same writes to an in-memory
// copy (the baseline, measured in the same run). The folder is on the data disk's file
// system, not a RAM disk, so the journal and sync cost shows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/BoxStore.h"

namespace {

std::string scratch() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vs-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return {};
  return tmpl;
}

void fill(vs::Box& box, double n) {
  box.store("bannerHeight", 50.0);
  box.store("wifiOnly", false);
  box.store("howToVisited", true);
  box.store("rateVisited", false);
  box.store("numberOfExits", n);
  box.store("numberOfGamePlaysFromShowcase", n * 2);
  box.store("numberOfGamePlaysFromMyGames", n * 3);
}

void BM_InfoBoxSave(benchmark::State& state) {
  const std::string dir = scratch();
  {
    vs::Log log;
    log.setSink(nullptr);
    vs::BoxStore store(dir, log);
    double n = 0;
    for (auto _ : state) {
      vs::Box box = store.open(vs::BoxKind::App, "infoBox");
      fill(box, ++n);
      if (!box.save()) return state.SkipWithError("save failed");
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// The same open, fill and save against a store whose file could not be used, so it runs
// in memory: what a save costs without the disk.
void BM_InfoBoxSaveInMemory(benchmark::State& state) {
  const std::string dir = scratch();
  {
    // A file that is not a database makes the store fall back to memory.
    std::FILE* f = std::fopen((dir + "/boxes.sqlite").c_str(), "wb");
    if (f) std::fputs("not a database, on purpose", f), std::fclose(f);
    vs::Log log;
    log.setSink(nullptr);
    vs::BoxStore store(dir, log);
    double n = 0;
    for (auto _ : state) {
      vs::Box box = store.open(vs::BoxKind::App, "infoBox");
      fill(box, ++n);
      if (!box.save()) return state.SkipWithError("save failed");
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

BENCHMARK(BM_InfoBoxSaveInMemory)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_InfoBoxSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

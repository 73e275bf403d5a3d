// Many small downloads from a loopback server: the app's Net (curl multi, polled from the
// loop) against curl's command-line tool fetching the same files in one process, at equal
// concurrency (--parallel with Net's connection limit). curl's process start is timed on
// its own and taken out for the fair ratio, and the CPU of each side is reported (curl's
// from getrusage(RUSAGE_CHILDREN), Net's from RUSAGE_SELF). Two servers: Python's
// http.server (a thread and a new connection per file, so mostly the server is measured)
// and the single-threaded keep-alive server of tests/servers/static_files.py (where the
// client shows).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Loop.h"
#include "platform/net/Net.h"
#include "support/LoopbackHttp.h"

namespace {

using vs::loopback::LoopbackHttp;
using vs::loopback::ScratchDir;

constexpr int kFiles = 200;
constexpr std::size_t kFileBytes = 2048;

const char* kServerNames[] = {"http.server", "static_files"};

struct Fixture {
  LoopbackHttp server;
  std::vector<std::string> names;
  explicit Fixture(int which)
      : server(which == 0 ? LoopbackHttp() : LoopbackHttp("static_files.py")) {
    std::string body(kFileBytes, 'x');
    for (int i = 0; i < kFiles; ++i) {
      names.push_back("file" + std::to_string(i) + ".png");
      server.put("Game/" + names.back(), body);
    }
  }
  std::string url(int i) const { return server.url("/Game/" + names[static_cast<std::size_t>(i)]); }
};

Fixture& fixture(int which) {
  static std::map<int, std::unique_ptr<Fixture>> all;
  auto& f = all[which];
  if (!f) f = std::make_unique<Fixture>(which);
  return *f;
}

std::map<std::string, double> filesPerSecond;
std::map<std::string, double> cpuPerFile;  // seconds of CPU (user + system) per file
double curlStartSeconds = 0;               // one curl process that fetches nothing

double cpuSeconds(int who) {
  rusage u{};
  ::getrusage(who, &u);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

void record(benchmark::State& state, const std::string& name, double seconds, int files,
            double cpu) {
  state.counters["files_per_s"] = benchmark::Counter(files, benchmark::Counter::kIsRate);
  if (files > 0) state.counters["cpu_us_per_file"] = cpu / files * 1e6;
  if (seconds > 0) filesPerSecond[name] = files / seconds;
  if (files > 0) cpuPerFile[name] = cpu / files;
}

void BM_NetDownloads(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  Fixture& f = fixture(which);
  state.SetLabel(kServerNames[which]);
  if (!f.server.ok()) return state.SkipWithError("no loopback server");
  auto loop = vs::Loop::makeVirtual();
  vs::Log log;
  log.setSink(nullptr);
  vs::NetOptions o;
  o.pollWaitMs = 1;
  vs::Net net(*loop, log, o);
  double total = 0, cpu = 0;
  int files = 0, failed = 0;
  for (auto _ : state) {
    ScratchDir dest;
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    auto start = std::chrono::steady_clock::now();
    int ended = 0;
    for (int i = 0; i < kFiles; ++i)
      net.download(f.url(i), dest.file(f.names[static_cast<std::size_t>(i)]),
                   [&](const vs::NetEvent& e) {
                     if (e.phase != "ended") return;
                     ++ended;
                     if (e.isError) ++failed;
                   });
    while (ended < kFiles) loop->step();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += cpuSeconds(RUSAGE_SELF) - cpuBefore;
    files += kFiles;
  }
  if (failed) state.SkipWithError("downloads failed");
  record(state, std::string("net/") + kServerNames[which], total, files, cpu);
}

void curlRun(benchmark::State& state, bool parallel, const char* name) {
  const int which = static_cast<int>(state.range(0));
  Fixture& f = fixture(which);
  state.SetLabel(kServerNames[which]);
  if (!f.server.ok()) return state.SkipWithError("no loopback server");
  double total = 0, cpu = 0;
  int files = 0;
  // The same connection limit as Net's, so both sides run as many transfers at once.
  const std::string limit = std::to_string(vs::NetOptions{}.maxHostConnections);
  for (auto _ : state) {
    ScratchDir dest;
    std::vector<std::string> argv{"curl",         "-s",       "-f", "--remote-name-all",
                                  "--output-dir", dest.path()};
    if (parallel) argv.insert(argv.end(), {"--parallel", "--parallel-max", limit});
    for (int i = 0; i < kFiles; ++i) argv.push_back(f.url(i));
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    auto start = std::chrono::steady_clock::now();
    int rc = vs::loopback::runProgram(argv);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    if (rc != 0) return state.SkipWithError("curl failed");
    files += kFiles;
  }
  record(state, std::string(name) + "/" + kServerNames[which], total, files, cpu);
}

// curl's own start and exit, with nothing to fetch: the part of a curl run that Net, living
// in the app's process, never pays.
void BM_CurlProcessStart(benchmark::State& state) {
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (vs::loopback::runProgram({"curl", "-s", "--version"}) != 0)
      return state.SkipWithError("curl failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  if (runs) curlStartSeconds = total / runs;
}

void BM_CurlCommandLine(benchmark::State& state) { curlRun(state, false, "curl"); }
void BM_CurlCommandLineParallel(benchmark::State& state) { curlRun(state, true, "curl-parallel"); }

BENCHMARK(BM_CurlProcessStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlCommandLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlCommandLineParallel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NetDownloads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto get = [](const std::string& k) {
    auto it = filesPerSecond.find(k);
    return it == filesPerSecond.end() ? 0.0 : it->second;
  };
  auto cpu = [](const std::string& k) {
    auto it = cpuPerFile.find(k);
    return it == cpuPerFile.end() ? 0.0 : it->second * 1e6;
  };
  const long limit = vs::NetOptions{}.maxHostConnections;
  std::printf("\n%d files of %zu bytes per run, loopback; curl's process start %.2f ms\n", kFiles,
              kFileBytes, curlStartSeconds * 1e3);
  for (const char* server : kServerNames) {
    const std::string s(server);
    const double net = get("net/" + s), curl = get("curl/" + s), par = get("curl-parallel/" + s);
    std::printf("%s:\n", server);
    std::printf("  Net (curl multi, %ld per host):        %8.1f files/s, CPU %6.1f us/file\n",
                limit, net, cpu("net/" + s));
    std::printf("  curl command line, one at a time:     %8.1f files/s, CPU %6.1f us/file\n", curl,
                cpu("curl/" + s));
    std::printf("  curl command line, --parallel-max %ld: %8.1f files/s, CPU %6.1f us/file\n",
                limit, par, cpu("curl-parallel/" + s));
    if (par > 0) {
      // The fair ratio: equal concurrency, curl's process start taken out of its time.
      const double parSeconds = kFiles / par - curlStartSeconds;
      const double fair = parSeconds > 0 ? net * parSeconds / kFiles : 0;
      std::printf("  ratio Net / curl parallel:             %.2f (raw), %.2f (fair)\n", net / par,
                  fair);
    }
    if (curl > 0) std::printf("  ratio Net / curl one at a time:        %.2f\n", net / curl);
  }
  return 0;
}

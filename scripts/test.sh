#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the include map, builds, and runs every
# test: the normal build, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# the benchmarks once (short), the project-file fuzz target for a bounded time, and the run
# command itself: every game it shows must play, and the README's pictures must render.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
jobs="$(nproc)"

echo "== format"
./scripts/check-format.sh

echo "== include map"
./scripts/check-includes.py

echo "== build and test"
# VS_BENCH given: run.sh builds the same folder without the benchmarks.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVS_WERROR=ON -DVS_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300

echo "== sanitizers"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVS_WERROR=ON -DVS_SANITIZE=ON -DVS_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600

echo "== benchmarks (short)"
for b in build/bench_*; do
  [ -x "$b" ] || continue
  "$b" --benchmark_min_time=0.05 >/dev/null || { echo "benchmark $b failed"; exit 1; }
done

echo "== the run command's games and the README's pictures"
./scripts/check-games-play.py
pictures="$(mktemp -d)"
./scripts/render-pictures.sh "$pictures"
rm -rf "$pictures"

if [ -x scripts/fuzz.sh ]; then
  echo "== fuzz"
  ./scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi
echo "== all tests passed"

#!/usr/bin/env bash
# Builds the project-file fuzz target with clang in its own build directory and runs it for a
# bounded time over the hand-written project fixtures as seed corpus.
#   scripts/fuzz.sh [seconds]      (default 60)
# Findings (crash-*, leak-*, timeout-*) are written to build-fuzz/findings/; the script exits
# non-zero when the fuzzer finds one.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_RUN="${1:-60}"
BUILD=build-fuzz

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is not installed; skipping the fuzz run" >&2
  exit 0
fi

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DVS_FUZZ=ON -DVS_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target fuzz_parse_fuzz -j"$(nproc)"

# The corpus grows in the build directory; the fixtures are only read.
CORPUS="$BUILD/corpus/parse"
FINDINGS="$BUILD/findings"
mkdir -p "$CORPUS" "$FINDINGS"
find tests/fixtures/projects -type f -name '*.xml' -exec cp {} "$CORPUS"/ \;

# The names the reader looks for, so that mutations reach past the element names.
DICT="$BUILD/parse_fuzz.dict"
{
  for w in ScreenList SpriteList AnimationList SoundList VariableList Analytics GameNetwork \
    InAppProducts AdUnits Notifications ScreenElementList ScreenECAList ScreenECA ScreenECAElse \
    headName headType headSubType operator mathName mathType isCustom coarsness mainType \
    Event Action Condition Math Timer Repeat null true false '&gt;' '&amp;gt;' \
    'Game Init' 'Edit Variable' 'Repeat X Times' 'ZoObject::ZoMathBase' 'ZoScreenText'; do
    printf '"%s"\n' "$w"
  done
} >"$DICT"

"$BUILD/fuzz_parse_fuzz" "$CORPUS" \
  -max_total_time="$SECONDS_TO_RUN" \
  -max_len=65536 \
  -rss_limit_mb=2048 \
  -timeout=10 \
  -dict="$DICT" \
  -artifact_prefix="$FINDINGS/" \
  -print_final_stats=1

#!/usr/bin/env bash
# Installs what is missing, builds the app and starts it. Extra arguments go to the app
# (for example --platform "iPhone OS" --model iPhone8,1 --pixels 750x1334).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVS_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vorstel-simulator
exec ./build/vorstel-simulator "$@"

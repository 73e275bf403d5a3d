#!/usr/bin/env bash
# Installs what is missing, builds the app and starts it. Extra arguments go to the app
# (for example --platform "iPhone OS" --model iPhone8,1 --pixels 750x1334).
#
# The cloud stand-in serves the sample cloud folder examples/cloud/ on loopback, and the
# app's cloud settings point at it, unless the settings given with --settings name others.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVS_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vorstel-simulator
source scripts/cloud-standin.sh

work="$(mktemp -d)"
cleanup() {
  if [[ -n "$cloud_server" ]]; then kill "$cloud_server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The user's settings file, if any, with the cloud's settings added where it gives none.
args=()
user_settings=""
while [[ $# -gt 0 ]]; do
  if [[ "$1" == "--settings" && $# -ge 2 ]]; then
    user_settings="$2"
    shift 2
  else
    args+=("$1")
    shift
  fi
done
if [[ -n "$user_settings" ]]; then
  cp "$user_settings" "$work/settings.json"
else
  echo '{}' >"$work/settings.json"
fi
start_cloud_standin "$work" "$work/settings.json"
settings="$work/settings.json"
# Settings left as they were are read from the user's own file (its messages name it).
if [[ -z "$cloud_server" && -n "$user_settings" ]]; then settings="$user_settings"; fi
./build/vorstel-simulator --settings "$settings" "${args[@]+"${args[@]}"}"

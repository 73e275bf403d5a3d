#!/usr/bin/env bash
# Installs what is missing, builds the app and starts it. Extra arguments go to the app
# (for example --platform "iPhone OS" --model iPhone8,1 --pixels 750x1334).
#
# The sample game store of examples/store is served on loopback with Python's http.server
# (port VS_STORE_PORT, 8000 by default), and the app's game store address and network test
# point at it, unless the settings given with --settings name others. VS_STORE_PORT=none
# starts no store. Likewise the cloud stand-in serves the sample cloud folder examples/cloud/
# and the app's cloud settings point at it, unless the settings name cloud hosts. The user
# menu's privacy page is the store's privacy.html, and its contact and publish mails go to
# sample addresses on example.com, unless the settings give their own.
#
# The build's output goes to standard error, so that standard output holds only what the app
# prints (the headless `state` lines).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVS_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vorstel-simulator >&2
source scripts/cloud-standin.sh

port="${VS_STORE_PORT:-8000}"
if [[ "$port" == "none" ]]; then
  exec ./build/vorstel-simulator "$@"
fi

work="$(mktemp -d)"
server=""
cleanup() {
  if [[ -n "$server" ]]; then kill "$server" 2>/dev/null || true; fi
  if [[ -n "$cloud_server" ]]; then kill "$cloud_server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The manifests hold absolute addresses: the committed store is made for port 8000.
store="examples/store"
if [[ "$port" != "8000" ]]; then
  store="$work/store"
  python3 examples/store/make-store.py --base "http://127.0.0.1:$port" --out "$store"
fi
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$store" >/dev/null 2>&1 &
server=$!

# The user's settings file, if any, with the store's settings added where it gives none.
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
python3 - "$user_settings" "$port" "$work/settings.json" <<'PY'
import json, sys
user, port, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
settings = {}
if user:
    with open(user) as f:
        settings = json.load(f)
settings.setdefault("gameStoreUrl", "http://127.0.0.1:%d" % port)
settings.setdefault("reachabilityHost", "127.0.0.1")
settings.setdefault("reachabilityPort", port)
# A setting given as "" is the same as one not given: there is no page or address to use.
for key, value in (("privacyPolicyUrl", "http://127.0.0.1:%d/privacy.html" % port),
                   ("contactAddress", "contact@example.com"),
                   ("publishAddress", "publish@example.com")):
    if not settings.get(key):
        settings[key] = value
with open(out, "w") as f:
    json.dump(settings, f)
PY
start_cloud_standin "$work" "$work/settings.json"

# Wait (briefly) for the store to accept connections before the app's first fetch.
for _ in $(seq 50); do
  if python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $port), 0.2)" \
      2>/dev/null; then break; fi
  sleep 0.1
done
./build/vorstel-simulator --settings "$work/settings.json" "${args[@]+"${args[@]}"}"

#!/usr/bin/env bash
# Installs what is missing, builds the app and starts it. Extra arguments go to the app
# (for example --platform "iPhone OS" --model iPhone8,1 --pixels 750x1334).
#
# Unless the settings (--settings FILE) name cloud hosts of their own, the cloud stand-in
# (tests/servers/cloud_api.py) is started on loopback over the sample folder examples/cloud/,
# and the cloud settings point at it, so that My Games can connect and play at once.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVS_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target vorstel-simulator

args=("$@")
user_settings=""
settings_at=-1
for i in "${!args[@]}"; do
  case "${args[$i]}" in
    --settings) settings_at=$i; user_settings="${args[$((i + 1))]:-}" ;;
    --settings=*) settings_at=$i; user_settings="${args[$i]#--settings=}" ;;
  esac
done

needs_cloud=$(python3 - "$user_settings" <<'PY'
import json, sys
path = sys.argv[1]
s = {}
if path:
    try:
        with open(path, encoding="utf-8") as f:
            s = json.load(f)
    except (OSError, ValueError):
        print("no")  # the app itself reports a bad settings file
        sys.exit()
keys = ("cloudApiUrl", "cloudContentUrl", "cloudWebUrl")
print("yes" if isinstance(s, dict) and not any(s.get(k) for k in keys) else "no")
PY
)
if [ "$needs_cloud" != "yes" ]; then
  exec ./build/vorstel-simulator "$@"
fi

work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The stand-in accepts the consumer pair of the settings (its own when they give none).
read -r key secret < <(python3 - "$user_settings" <<'PY'
import json, sys
s = {}
if sys.argv[1]:
    with open(sys.argv[1], encoding="utf-8") as f:
        s = json.load(f)
print(s.get("consumerKey") or "democonsumerkey", s.get("consumerSecret") or "democonsumersec")
PY
)
python3 -u tests/servers/cloud_api.py 0 --bind 127.0.0.1 --directory examples/cloud \
  --consumer-key "$key" --consumer-secret "$secret" >"$work/cloud.out" 2>/dev/null &
server=$!
port=""
for _ in $(seq 100); do
  port=$(grep -o 'port [0-9]*' "$work/cloud.out" 2>/dev/null | cut -d' ' -f2 || true)
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "run.sh: the cloud stand-in did not start" >&2
  exit 1
fi
base="http://127.0.0.1:$port"
python3 - "$user_settings" "$work/settings.json" "$base" "$key" "$secret" <<'PY'
import json, os, sys
src, dst, base, key, secret = sys.argv[1:]
s = {}
if src:
    with open(src, encoding="utf-8") as f:
        s = json.load(f)
s.update({"cloudApiUrl": base, "cloudContentUrl": base, "cloudWebUrl": base,
          "cloudCallbackUrl": base + "/done/", "consumerKey": key, "consumerSecret": secret})
s.setdefault("productWebSite", base)
fd = os.open(dst, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
with os.fdopen(fd, "w", encoding="utf-8") as f:
    json.dump(s, f)
PY
echo "run.sh: cloud stand-in over examples/cloud/ at $base" >&2
if [ "$settings_at" -ge 0 ]; then
  if [ "${args[$settings_at]}" = "--settings" ]; then
    args[$((settings_at + 1))]="$work/settings.json"
  else
    args[$settings_at]="--settings=$work/settings.json"
  fi
else
  args+=(--settings "$work/settings.json")
fi
./build/vorstel-simulator "${args[@]}"

# Sourced by run.sh: the cloud stand-in (tests/servers/cloud_api.py) on loopback over the
# sample cloud folder examples/cloud/.
#
#   start_cloud_standin WORK SETTINGS
#
# SETTINGS is a settings file (it may not exist yet). Unless it names cloud hosts of its own,
# the stand-in is started (its process id in cloud_server, to be stopped by the caller) and
# the cloud settings of SETTINGS are pointed at it; the stand-in accepts the consumer pair of
# SETTINGS, or its own demo pair when they give none.
cloud_server=""
start_cloud_standin() {
  local work="$1" settings="$2" port="" base
  if python3 - "$settings" <<'PY'
import json, os, sys
s = {}
if os.path.exists(sys.argv[1]):
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            s = json.load(f)
    except (OSError, ValueError):
        sys.exit(1)  # left as it is: the app reports a bad settings file
hosts = ("cloudApiUrl", "cloudContentUrl", "cloudWebUrl")
sys.exit(0 if isinstance(s, dict) and not any(s.get(k) for k in hosts) else 1)
PY
  then :; else return 0; fi
  local key secret
  read -r key secret < <(python3 - "$settings" <<'PY'
import json, sys
try:
    with open(sys.argv[1], encoding="utf-8") as f:
        s = json.load(f)
except (OSError, ValueError):
    s = {}
print(s.get("consumerKey") or "democonsumerkey", s.get("consumerSecret") or "democonsumersec")
PY
  )
  python3 -u tests/servers/cloud_api.py 0 --bind 127.0.0.1 --directory examples/cloud \
    --consumer-key "$key" --consumer-secret "$secret" >"$work/cloud.out" 2>/dev/null &
  cloud_server=$!
  for _ in $(seq 100); do
    port=$(grep -o 'port [0-9]*' "$work/cloud.out" 2>/dev/null | cut -d' ' -f2 || true)
    [[ -n "$port" ]] && break
    sleep 0.1
  done
  if [[ -z "$port" ]]; then
    echo "run.sh: the cloud stand-in did not start; My Games has no cloud" >&2
    return 0
  fi
  base="http://127.0.0.1:$port"
  python3 - "$settings" "$base" "$key" "$secret" <<'PY'
import json, os, sys
path, base, key, secret = sys.argv[1:]
try:
    with open(path, encoding="utf-8") as f:
        s = json.load(f)
except (OSError, ValueError):
    s = {}
s.update({"cloudApiUrl": base, "cloudContentUrl": base, "cloudWebUrl": base,
          "cloudCallbackUrl": base + "/done/", "consumerKey": key, "consumerSecret": secret})
s.setdefault("productWebSite", base)
fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
with os.fdopen(fd, "w", encoding="utf-8") as f:
    json.dump(s, f)
PY
  echo "run.sh: cloud stand-in over examples/cloud/ at $base" >&2
}

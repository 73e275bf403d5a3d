#!/usr/bin/env bash
# Start-up cost of the program against its own process start, measured side by side in one
# run: a headless start to the first screen (a script of `state` then `quit`) against a run
# that exits right after reading its arguments (`--help`). Runs alternate so that both see the
# same machine load; prints each median, their ratio, and how many starts came within 1.5 x the
# median --help (the longest streak of such starts in a row beside it).
#   bench/startup.sh [BINARY] [RUNS]     (defaults: build/vorstel-simulator, 31)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/vorstel-simulator}
runs=${2:-31}
[[ -x $bin ]] || { echo "startup.sh: no program at $bin (build it first)" >&2; exit 2; }

exec python3 - "$bin" "$runs" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time

binary, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
work = tempfile.mkdtemp(prefix="vs-startup-")
try:
    script = os.path.join(work, "first-screen.txt")
    with open(script, "w") as f:
        f.write("state\nquit\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    data = os.path.join(work, "data")
    headless = [binary, "--data-dir", data, "--connection", "none",
                "--headless", "--script", script]
    helprun = [binary, "--help"]

    def timed(cmd, want):
        t0 = time.perf_counter()
        done = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ms = (time.perf_counter() - t0) * 1000
        if done.returncode != want:
            sys.exit(f"startup.sh: {cmd[1]} exited {done.returncode}")
        return ms, done.stdout

    # One first start makes the data folder, so every measured start is a returning one.
    _, out = timed(headless, 0)
    if b'"screen"' not in out:
        sys.exit("startup.sh: the headless run printed no state")
    timed(helprun, 0)
    start, bare = [], []
    for _ in range(runs):
        start.append(timed(headless, 0)[0])
        bare.append(timed(helprun, 0)[0])
    ms, mb = statistics.median(start), statistics.median(bare)
    print(f"headless start to the first screen: median {ms:.1f} ms "
          f"(min {min(start):.1f}, max {max(start):.1f}, {runs} runs)")
    print(f"--help:                             median {mb:.1f} ms "
          f"(min {min(bare):.1f}, max {max(bare):.1f}, {runs} runs)")
    print(f"ratio: {ms / mb:.2f}")
    within = [s <= 1.5 * mb for s in start]
    streak = best = 0
    for w in within:
        streak = streak + 1 if w else 0
        best = max(best, streak)
    print(f"starts within 1.5 x --help: {sum(within)} of {runs} (longest run in a row: {best}); "
          f"slowest start {max(start) / mb:.2f} x --help")
finally:
    shutil.rmtree(work, ignore_errors=True)
PY

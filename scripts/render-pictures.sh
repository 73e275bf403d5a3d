#!/usr/bin/env bash
# Renders the README's pictures of the app as the run command shows it: the showcase, a game
# in play (Pop, from the trending list) and My Games connected to the sample cloud folder.
# The run command itself makes them (headless, with its `screenshot` step), so they show what
# a user sees; nothing is drawn by hand.
#
# Usage: scripts/render-pictures.sh [DIR]    (default docs/images; CI renders into a scratch
#                                             folder to check that it runs)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$ROOT/docs/images}")"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/pictures.script" <<STEPS
# Past the onboarding (its Skip) to the showcase.
wait 1500
tap 320 953
wait 2500
screenshot $out/showcase.png
tap-text Pop
wait 5500
screenshot $out/game.png
key back
wait 1000
# My Games, connected through the cloud stand-in.
tap 192 50
wait 1500
tap 320 325
wait 2500
screenshot $out/my-games.png
STEPS

rm -f "$out/showcase.png" "$out/game.png" "$out/my-games.png"
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VS_STORE_PORT="$port" "$ROOT/scripts/run.sh" \
  --headless --script "$work/pictures.script" --data-dir "$work/data" >/dev/null 2>"$work/log" ||
  status=$?
for picture in showcase game my-games; do
  if [[ $status -ne 0 || ! -s "$out/$picture.png" ]]; then
    tail -n 40 "$work/log" >&2
    echo "render-pictures: $out/$picture.png was not made (the run command's status $status)" >&2
    exit 1
  fi
done
echo "render-pictures: showcase.png, game.png and my-games.png in $out"

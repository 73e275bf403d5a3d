#!/usr/bin/env bash
# Renders the interface art: every SVG in resources/ui/src/ becomes a PNG of an exact size.
# Sheets are drawn as one SVG each (frames side by side in one row), so the PNG is the
# finished sheet. The PNGs are kept in the repository; the build and CI never run this.
#
# Usage: scripts/render-ui.sh          (from anywhere inside the repository)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RES="$ROOT/resources"
SRC="$RES/ui/src"

if ! command -v rsvg-convert >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y --no-install-recommends librsvg2-bin
fi

# source name, width, height, output path relative to resources/
TABLE=(
  "tabButtonsSS                          2176   98 ui/tabButtonsSS.png"
  "connectToDropboxButtonSS              2400   75 ui/connectToDropboxButtonSS.png"
  "ratingStarsSS                         1152   24 ui/ratingStarsSS.png"
  "buttonsSS                              672   96 ui/buttonsSS.png"
  "nativeButtonBackgroundsSS             3648   88 ui/nativeButtonBackgroundsSS.png"
  "nativeAndroidTopButtonBackgroundsSS   1104  124 ui/nativeAndroidTopButtonBackgroundsSS.png"
  "nativeAndroidCenterButtonBackgroundsSS 1104 108 ui/nativeAndroidCenterButtonBackgroundsSS.png"
  "gameOfTheDayButtonsSS                  448   58 ui/gameOfTheDayButtonsSS.png"
  "gameOfTheDayMiniButtonsSS              406   58 ui/gameOfTheDayMiniButtonsSS.png"
  "loadingSS                             2000  200 ui/loadingSS.png"
  "switchSS                               468   78 ui/switchSS.png"
  "howToSS                               1984  266 ui/howToSS.png"
  "phone                                   64  132 ui/phone.png"
  "gameIcon                               120  120 ui/gameIcon.png"
  "userScreenLogo                         480  480 ui/userScreenLogo.png"
  "todaysGameIconBackMask                 592   93 ui/todaysGameIconBackMask.png"
  "gameOfTheDay                           104  192 ui/gameOfTheDay.png"
  "line                                  2000    4 ui/line.png"
  "exitButton                             103  103 exitButton.png"
)

for row in "${TABLE[@]}"; do
  read -r name w h out <<<"$row"
  rsvg-convert --format=png -w "$w" -h "$h" -o "$RES/$out" "$SRC/$name.svg"
  echo "resources/$out  ${w}x${h}"
done

# Every SVG in resources/ui/src/ must have a row above.
for f in "$SRC"/*.svg; do
  name="$(basename "$f" .svg)"
  found=0
  for row in "${TABLE[@]}"; do
    read -r n _ <<<"$row"
    [ "$n" = "$name" ] && found=1
  done
  if [ "$found" -eq 0 ]; then
    echo "resources/ui/src/$name.svg has no size in scripts/render-ui.sh" >&2
    exit 1
  fi
done

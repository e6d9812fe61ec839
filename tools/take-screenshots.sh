#!/usr/bin/env bash
# Remakes the pictures under docs/screenshots/ with the autoplay driver, in
# an X window (under xvfb-run when there is no display) at 540 x 960.
#
#   tools/take-screenshots.sh [BINARY]     (default: build/verdant)
#
# 1. A minute of play on level 0 from a fresh record.
# 2. Three levels, each first laid to half by headless autoplay runs
#    (--level N), then played on in the window until a coin is in flight.
# The frame counts were picked by looking at the pictures; a change to the
# driver or the game's timing may need new ones. Each PNG goes through
# tools/shrink-png.py. Needs python3.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/verdant}
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

window() {
  if [ -n "${DISPLAY:-}" ]; then
    SDL_VIDEODRIVER=x11 "$@"
  else
    SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x2400x24" "$@"
  fi
}

laid_share() {  # DATA_DIR LEVEL: "laid total"
  "$binary" --dump-save --data-dir "$1" | python3 -c "
import json, sys
points = json.load(sys.stdin)['levelsData']['levelsDDataDict'].get('$2', {}).get('pointsData', {}).get('pointsDict', {})
print(sum(points.values()), len(points))"
}

shot() {  # NAME DATA_DIR FRAMES [FLAGS...]
  local name=$1 data=$2 frames=$3
  shift 3
  window "$binary" --autoplay --seed 1 --size 540x960 --frames "$frames" --data-dir "$data" \
    --screenshot "$work/$name.png" "$@" > "$work/$name.log" 2>&1
  python3 tools/shrink-png.py "$work/$name.png" "$out/$name.png"
  echo "$out/$name.png"
}

shot level0-one-minute "$work/first" 3276

# level, frames in the window after the headless runs
for entry in "1 378" "3 365" "5 398"; do
  read -r level frames <<< "$entry"
  data="$work/level$level"
  for round in $(seq 1 60); do
    read -r laid total < <(laid_share "$data" "$level" 2>/dev/null || echo "0 1")
    [ "$total" -gt 1 ] && [ $((laid * 2)) -ge "$total" ] && break
    "$binary" --headless --autoplay --level "$level" --frames 600 --seed $((round + 10)) \
      --data-dir "$data" > /dev/null 2>&1
  done
  shot "level$level-half-laid" "$data" "$frames" --level "$level"
done

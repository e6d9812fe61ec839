#!/usr/bin/env bash
# One simulated hour of autoplay (216,000 frames at 1/60 s) in the sanitizer
# build: the leak checker must find nothing, and the resident memory after
# the first simulated minute must not grow: never more than 5 percent above
# what it was at the first minute.
#
# Usage: tools/soak.sh [BINARY] [FRAMES]
#   BINARY  default build-test/verdant (./test.sh builds it with ASan + UBSan)
#   FRAMES  default 216000; the README names shorter runs for a quick look
# Prints a sample every ten simulated seconds (frame, resident KiB) to
# soak-rss.tsv in a scratch folder it names, and a summary line at the end.
# Exit 0 when both checks hold.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$here/build-test/verdant}
frames=${2:-216000}
[ -x "$binary" ] || { echo "soak: no game binary at $binary (run ./test.sh, or give one)"; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/verdant-soak-XXXXXX")
echo "soak: $frames frames of $binary, data and samples in $work"

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
fifo=$work/log
mkfifo "$fifo"
"$binary" --headless --autoplay --frames "$frames" --seed 1 --data-dir "$work/data" >"$fifo" 2>&1 &
pid=$!
samples=$work/soak-rss.tsv
echo -e "seconds\trss_kib" >"$samples"
# The driver logs a line every ten simulated seconds; each is a sample point.
while IFS= read -r line; do
  case $line in
    *"autoplay: "*" s, vehicle at "*)
      seconds=${line#*autoplay: }
      seconds=${seconds%% s,*}
      rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
      [ -n "$rss" ] && echo -e "$seconds\t$rss" >>"$samples"
      ;;
    *"ERROR: LeakSanitizer"* | *"ERROR: AddressSanitizer"* | *"runtime error:"*)
      echo "soak: $line"
      ;;
  esac
  echo "$line" >>"$work/game.log"
done <"$fifo"
set +e
wait "$pid"
status=$?
set -e

python3 - "$samples" "$status" <<'PY'
import sys
rows = [l.split('\t') for l in open(sys.argv[1]).read().split('\n')[1:] if l]
rows = [(float(s), int(r)) for s, r in rows]
after = [r for s, r in rows if s >= 60]
status = int(sys.argv[2])
if not after:
    print(f"soak: no samples after the first minute (exit {status})")
    sys.exit(1)
base, low, high = after[0], min(after), max(after)
# Flat means no growth: nothing after the first minute more than 5 % above
# it. Falling (the heap handing pages back once a level is laid) is no leak.
growth = (high - base) / base * 100
print(f"soak: exit {status}; {len(rows)} samples over {rows[-1][0]:.0f} simulated s; resident at the first "
      f"minute {base/1024:.1f} MiB, after it {low/1024:.1f}-{high/1024:.1f} MiB (peak {growth:+.1f} % of the "
      f"first minute's), last {rows[-1][1]/1024:.1f} MiB")
ok = status == 0 and growth <= 5.0
print("soak: " + ("ok" if ok else "FAILED: " + ("the game exited with %d (a leak or a sanitizer report ends it so)" % status if status else "memory grew more than 5 % after the first minute")))
sys.exit(0 if ok else 1)
PY

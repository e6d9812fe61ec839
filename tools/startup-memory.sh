#!/usr/bin/env bash
# Measures the game against a bare window and against the GL floor side by
# side, in one run: start-up to the first frame (process start to the first
# buffer swap), to the first frame of the scene itself (the game shows one
# loading frame first, so that is its second swap; the others' first swap is
# their scene) and resident memory after 600 frames, and prints the ratios.
#
#   tools/startup-memory.sh [--runs N] [--scene N]... [--frames N] [--build-dir DIR] [--check]
#
# Builds the game in Release (build-bench/ unless --build-dir says otherwise)
# and, beside it, the bare window (tools/startup-memory/BareWindow.cpp: an SDL2
# window with a GL 3.3 core context, cleared and swapped), the GL floor
# (tools/startup-memory/GlFloor.cpp: the same window, the game's 4-sample
# 540 x 960 surface resolved every frame, the game's nine programs compiled
# from its shader files, one draw each) and a swap probe preloaded into all,
# so all are timed and weighed the same way from outside. Each program runs
# once to warm the file cache, then N times (default 7) in turn; the medians
# are compared. Without a display it runs under xvfb-run.
# --check exits 1 when a ratio to the GL floor misses its goal (start-up to
# the scene 1.15x, memory 1.15x); the ratios to the bare window are shown.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

runs=7
frames=600
scenes=()
build=""
check=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --scene) scenes+=("$2"); shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --build-dir) build=$2; shift 2 ;;
    --check) check=1; shift ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "startup-memory: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done
for n in "$runs" "$frames" "${scenes[@]}"; do
  if ! [[ "$n" =~ ^[0-9]+$ ]]; then echo "startup-memory: '$n' is not a whole number" >&2; exit 2; fi
done
if [ "$runs" -lt 1 ] || [ "$frames" -lt 1 ]; then
  echo "startup-memory: --runs and --frames must be at least 1" >&2; exit 2
fi
[ ${#scenes[@]} -gt 0 ] || scenes=(0)
build=${build:-$here/build-bench}

if [ -z "${STARTUP_MEMORY_UNDER_XVFB:-}" ]; then
  "$here/tools/install-deps.sh"
  "$here/tools/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DVERDANT_SANITIZE=OFF \
    -DVERDANT_BUILD_TESTS=OFF -DVERDANT_BUILD_BENCH=ON >/dev/null
  out="$build/startup-memory"
  mkdir -p "$out"
  # shellcheck disable=SC2046
  c++ -std=c++17 -O2 -o "$out/bare-window" "$here/tools/startup-memory/BareWindow.cpp" \
    $(pkg-config --cflags --libs sdl2 gl)
  # shellcheck disable=SC2046
  c++ -std=c++17 -O2 -o "$out/gl-floor" "$here/tools/startup-memory/GlFloor.cpp" \
    $(pkg-config --cflags --libs sdl2 gl)
  c++ -std=c++17 -O2 -shared -fPIC -o "$out/swap-probe.so" "$here/tools/startup-memory/SwapProbe.cpp" -ldl
  if [ -z "${DISPLAY:-}" ]; then
    args=(--runs "$runs" --frames "$frames" --build-dir "$build")
    for s in "${scenes[@]}"; do args+=(--scene "$s"); done
    [ "$check" -eq 0 ] || args+=(--check)
    STARTUP_MEMORY_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x2400x24" "$0" "${args[@]}"
  fi
fi

out="$build/startup-memory"
probe="$out/swap-probe.so"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One run of a program whose scene shows at swap number $1: prints
# "<start-up microseconds> <resident KiB> <microseconds to the scene's first frame>".
measure() {
  local scene_swap=$1 report="$scratch/report" start first rss scene
  shift
  rm -f "$report"
  start=${EPOCHREALTIME/./}
  SWAP_PROBE_OUT="$report" SWAP_PROBE_FRAMES="$frames" LD_PRELOAD="$probe" "$@" >"$scratch/log" 2>&1 || {
    echo "startup-memory: '$*' failed; its output:" >&2
    cat "$scratch/log" >&2
    exit 1
  }
  first=$(awk '$1 == "first_frame_us" { print $2 }' "$report" 2>/dev/null || true)
  rss=$(awk '$1 == "rss_kib" { print $2 }' "$report" 2>/dev/null || true)
  scene=$(awk -v n="$scene_swap" '$1 == "swap_us" && $2 == n { print $3 }' "$report" 2>/dev/null || true)
  if ! [[ "$first" =~ ^[0-9]+$ && "$rss" =~ ^[0-9]+$ && "$scene" =~ ^[0-9]+$ ]]; then
    echo "startup-memory: '$*' drew fewer than $frames frames; its output:" >&2
    cat "$scratch/log" >&2
    exit 1
  fi
  echo "$((first - start)) $rss $((scene - start))"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

names=(bare floor)
for s in "${scenes[@]}"; do names+=("scene$s"); done
run_one() {
  if [ "$1" = bare ]; then
    measure 1 "$out/bare-window" "$frames"
  elif [ "$1" = floor ]; then
    measure 1 "$out/gl-floor" "$here/assets/shaders" "$frames"
  else
    local s=${1#scene}
    # Swap 1 is the loading frame (Application::StartUp), swap 2 the scene's first.
    measure 2 "$build/verdant" --scene "$s" --frames "$frames" --seed 1 --data-dir "$scratch/data-$s"
  fi
}

for name in "${names[@]}"; do
  run_one "$name" >/dev/null  # warms the file cache and the data folder
done
for ((i = 0; i < runs; ++i)); do
  for name in "${names[@]}"; do run_one "$name" >>"$scratch/$name.txt"; done
done

stat() {  # name column -> median
  awk -v c="$2" '{ print $c }' "$scratch/$1.txt" | median
}
bare_us=$(stat bare 1)
bare_kib=$(stat bare 2)
bare_scene_us=$(stat bare 3)
floor_us=$(stat floor 1)
floor_kib=$(stat floor 2)
floor_scene_us=$(stat floor 3)
printf '%d runs each, resident memory after %d frames, medians\n' "$runs" "$frames"
printf '%-22s %14s %14s %12s\n' program "first frame ms" "scene frame ms" "memory MiB"
row() {
  awk -v n="$1" -v us="$2" -v kib="$3" -v sus="$4" \
    'BEGIN { printf "%-22s %14.1f %14.1f %12.1f\n", n, us / 1000, sus / 1000, kib / 1024 }'
}
row "bare window" "$bare_us" "$bare_kib" "$bare_scene_us"
row "GL floor" "$floor_us" "$floor_kib" "$floor_scene_us"
for s in "${scenes[@]}"; do row "verdant --scene $s" "$(stat "scene$s" 1)" "$(stat "scene$s" 2)" "$(stat "scene$s" 3)"; done
missed=0
for s in "${scenes[@]}"; do
  line=$(awk -v s="$s" -v us="$(stat "scene$s" 1)" -v kib="$(stat "scene$s" 2)" -v sus="$(stat "scene$s" 3)" \
    -v bus="$bare_us" -v bkib="$bare_kib" -v bsus="$bare_scene_us" \
    -v fus="$floor_us" -v fkib="$floor_kib" -v fsus="$floor_scene_us" 'BEGIN {
    printf "scene %s to the bare window: start-up %.2fx to the first frame, %.2fx to the scene; memory %.2fx\n", s,
      us / bus, sus / bsus, kib / bkib
    a = us / fus; c = sus / fsus; b = kib / fkib
    printf "scene %s to the GL floor:    start-up %.2fx to the first frame, %.2fx to the scene (%s the goal of 1.15x)\n",
      s, a, c, c <= 1.15 ? "within" : "OVER"
    printf "scene %s to the GL floor:    memory %.2fx (%s the goal of 1.15x)\n", s, b, b <= 1.15 ? "within" : "OVER"
    exit (c > 1.15 || b > 1.15) ? 1 : 0 }') || missed=1
  echo "$line"
done
if [ "$check" -eq 1 ] && [ "$missed" -eq 1 ]; then exit 1; fi

#!/usr/bin/env bash
# Builds the fuzz targets under fuzz/ (clang, libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a bounded time.
# Usage: tools/fuzz.sh [SECONDS per target, default 60] [BUILD_DIR, default build-fuzz]
# The corpus grows in BUILD_DIR/corpus/<target>, seeded from fuzz/seeds/<target>
# (DataLoadFuzz: from the data files under assets/ smaller than 100 KiB); an input that crashes,
# hangs or leaks is written to BUILD_DIR/<target>-*.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
dir=${2:-$here/build-fuzz}
case "$seconds" in
  '' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number, got '$seconds'" >&2; exit 2 ;;
esac
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is needed (tools/install-deps.sh installs it)" >&2
  exit 2
fi
CC=clang CXX=clang++ "$here/tools/build.sh" "$dir" -DVERDANT_BUILD_FUZZ=ON -DVERDANT_BUILD_TESTS=OFF \
  -DVERDANT_BUILD_BENCH=OFF
status=0
for src in "$here"/fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$dir/$name-")
  if [ -f "$here/fuzz/$name.dict" ]; then args+=(-dict="$here/fuzz/$name.dict"); fi
  dirs=("$corpus")
  if [ -d "$here/fuzz/seeds/$name" ]; then dirs+=("$here/fuzz/seeds/$name"); fi
  if [ "$name" = DataLoadFuzz ]; then
    # The game's own data files, as they are now, but for the big ones (the
    # 10,000-point benchmark level): one run on those outlasts -timeout, and
    # the small levels hold every kind of entry they do.
    seeds="$dir/seeds/$name"
    rm -rf "$seeds"
    mkdir -p "$seeds"
    (cd "$here/assets" && find . -name '*.json' -type f -size -100k) | while read -r file; do
      cp "$here/assets/$file" "$seeds/$(echo "${file#./}" | tr / _)"
    done
    dirs+=("$seeds")
  fi
  echo "== $name: ${seconds} s"
  if ! ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$dir/$name" "${args[@]}" "${dirs[@]}"; then
    echo "== $name FAILED" >&2
    status=1
  fi
done
exit $status

#!/usr/bin/env bash
# Checks, in a minute or two, that every target's sources compile as one
# unity unit: what CI's unity build (VERDANT_UNITY) needs, whatever batches
# its units fall into as files come and go. Only the front end runs
# (-fsyntax-only), so a clash shows without a build. Usage: tools/check-unity.sh
# A clash is two sources of one target defining the same internal name (in
# an unnamed namespace, or static): rename one, or share the helper. A
# source that cannot share a unit at all is marked in CMakeLists.txt with
# SKIP_UNITY_BUILD_INCLUSION and listed in `apart` below.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Kept out of the units by CMakeLists.txt (own compile options or marked).
apart='src/app/main.cpp|src/engine/render/X11Watch.cpp|src/engine/render/NullDevice.cpp|src/engine/render/CpuFragments.cpp|src/engine/render/Image.cpp'
unit() {
  local name=$1
  shift
  find "$@" -name '*.cpp' | LC_ALL=C sort | grep -vE "^($apart)$" | sed "s|.*|#include \"$root/&\"|" >"$work/$name.cxx"
}
unit engine src/engine
unit model src/model
unit framework src/framework
unit items src/items
unit game src/systems src/components src/drawing src/ui src/tutorial src/services
unit demos src/demos
unit app src/app
unit tests tests
unit bench bench
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Wpedantic -Wno-subobject-linkage -Isrc -Itests
  -isystem /usr/include/SDL2 -isystem /usr/include/bullet -isystem /usr/include/stb -isystem /usr/include/imgui
  -DGLM_FORCE_RADIANS -DGLM_ENABLE_EXPERIMENTAL -DSPDLOG_FMT_EXTERNAL -DMSGPACK_NO_BOOST
  -DMSGPACK_DEFAULT_API_VERSION=3 '-DVERDANT_TEST_ASSET_DIR=""' '-DVERDANT_TEST_FIXTURE_DIR=""'
  '-DVERDANT_BINARY=""' '-DVERDANT_DEFAULT_ASSET_DIR=""' '-DVERDANT_BENCH_ASSET_DIR=""')
jobs=${VERDANT_JOBS:-3}
for f in "$work"/*.cxx; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  { ${CXX:-g++} "${flags[@]}" "$f" >"$f.log" 2>&1 || touch "$f.failed"; } &
done
wait
failed=0
for f in "$work"/*.cxx; do
  if [ -e "$f.failed" ]; then
    echo "$(basename "$f" .cxx): does not compile as one unit:"
    grep -E 'error:|note: .*previous|note: candidate' "$f.log" | sed "s|$root/||" | head -20
    failed=1
  fi
done
if [ $failed -eq 0 ]; then echo "every target compiles as one unit"; fi
exit $failed

#!/usr/bin/env bash
# Builds the game for the browser: installs the tools and the libraries
# (tools/web-deps.sh, which says where they are kept), configures the
# emscripten build beside the desktop ones and builds it.
#
#   tools/web-build.sh [--tests] [BUILD_DIR]
#
# BUILD_DIR (default build-web/) gets page/: index.html, verdant.js,
# verdant.wasm, verdant.data, each also gzipped for the server. --tests
# also builds the test suites for node (verdant_tests.js, which
# web/tests/node-suites.mjs runs); tools/web-test.sh passes it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tests=OFF
if [ "${1:-}" = "--tests" ]; then
  tests=ON
  shift
fi
dir=${1:-$here/build-web}
jobs=${VERDANT_JOBS:-$(nproc)}

prefix=$("$here/tools/web-deps.sh" | tail -1)
[ -f "$prefix/.complete" ] || {
  echo "web-build: error: tools/web-deps.sh left no finished library build" >&2
  exit 1
}
"$here/tools/install-deps.sh"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Node 20 refuses the flag emcmake's own test emulator passes, and needs
# fetch off to read the .wasm from disk.
emcmake cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DVERDANT_WEB_DEPS="$prefix" \
  -DVERDANT_BUILD_TESTS=$tests -DVERDANT_BUILD_BENCH=OFF -DVERDANT_UNITY=ON "${launcher[@]}" \
  "-DCMAKE_C_FLAGS_MINSIZEREL=-Oz -DNDEBUG" "-DCMAKE_CXX_FLAGS_MINSIZEREL=-Oz -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_MINSIZEREL=-Oz \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" >/dev/null
cmake --build "$dir" --parallel "$jobs"

page=$dir/page
for f in verdant.js verdant.wasm verdant.data index.html; do
  [ -f "$page/$f" ] || {
    echo "web-build: error: $page/$f was not made" >&2
    exit 1
  }
  gzip -9 -n -k -f "$page/$f"
done
echo "web-build: the page is in $page" >&2

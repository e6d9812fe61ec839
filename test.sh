#!/usr/bin/env bash
# Sets everything up on a Debian 12 machine, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/install-deps.sh"
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
# Unity units (VERDANT_UNITY) and line tables only (-g1: the sanitizers' reports
# keep their file:line) make the build a fraction of what it was.
"$here/tools/build.sh" "$here/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERDANT_SANITIZE=ON \
  -DVERDANT_WERROR=$werror -DVERDANT_BUILD_BENCH=ON -DVERDANT_UNITY=ON \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$here/build-test"
ctest --output-on-failure --parallel "${VERDANT_JOBS:-$(nproc)}" --timeout 300

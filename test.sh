#!/usr/bin/env bash
# Sets everything up on a Debian 12 machine, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test; then builds the browser
# version and runs its end-to-end test in headless Chromium (VERDANT_WEB=0
# leaves the browser part out).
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
# GCC 12's leak checker misreads a GL driver thread's dynamic TLS block now
# and then and dies at exit ("Tracer caught signal 11"); it leaves those
# blocks out (tests/support/WindowEnvironment.h says why that hides no leak).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$here/build-test"
ctest --output-on-failure --parallel "${VERDANT_JOBS:-$(nproc)}" --timeout 300

if [ "${VERDANT_WEB:-1}" != "0" ]; then
  echo "test.sh: the browser build and its test (tools/web-test.sh; VERDANT_WEB=0 leaves them out)"
  if ! "$here/tools/web-test.sh" "$here/build-web-test"; then
    echo "test.sh: error: the browser build or its test failed (see above); the desktop tests passed" >&2
    exit 1
  fi
fi

#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/) and runs them.
# Arguments go to verdant_bench, e.g. --benchmark_filter=BM_FrameLoop
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/install-deps.sh"
"$here/tools/build.sh" "$here/build-bench" -DCMAKE_BUILD_TYPE=Release -DVERDANT_SANITIZE=OFF \
  -DVERDANT_BUILD_TESTS=OFF -DVERDANT_BUILD_BENCH=ON >/dev/null
exec "$here/build-bench/verdant_bench" "$@"

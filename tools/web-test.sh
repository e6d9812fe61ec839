#!/usr/bin/env bash
# Builds the browser version (tools/web-build.sh) and runs its end-to-end
# test in headless Chromium: web/tests/e2e.mjs (screenshots it takes go to
# BUILD_DIR/e2e-shots).
#
#   tools/web-test.sh [BUILD_DIR]      (default build-web/)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build-web}
"$here/tools/web-build.sh" "$dir"
node "$here/web/tests/e2e.mjs" "$dir/page" "$dir/e2e-shots"

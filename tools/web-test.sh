#!/usr/bin/env bash
# Builds the browser version with its test suites (tools/web-build.sh
# --tests), runs the suites under node (web/tests/node-suites.mjs: all but
# the tests web/tests/left-out.txt names with their reasons and the GL
# suites) and the end-to-end test in headless Chromium (web/tests/e2e.mjs;
# its screenshots go to BUILD_DIR/e2e-shots).
#
#   tools/web-test.sh [BUILD_DIR]      (default build-web/)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build-web}
# Each part's wall time goes to the log, to keep an eye on CI's budget.
timed() {
  local name=$1 start=$SECONDS
  shift
  local status=0
  "$@" || status=$?
  echo "web-test: $name took $((SECONDS - start)) s"
  return $status
}
timed "the build" "$here/tools/web-build.sh" --tests "$dir"
failed=()
timed "the suites under node" node "$here/web/tests/node-suites.mjs" "$dir/verdant_tests.js" ||
  failed+=("the suites under node")
timed "the GL suites" node "$here/web/tests/gl-suites.mjs" "$dir/verdant_tests.js" ||
  failed+=("the GL suites in Chromium")
timed "the end-to-end test" node "$here/web/tests/e2e.mjs" "$dir/page" "$dir/e2e-shots" ||
  failed+=("the end-to-end test in Chromium")
if [ ${#failed[@]} -ne 0 ]; then
  printf 'web-test: error: %s failed (see above)\n' "${failed[@]}" >&2
  exit 1
fi
echo "web-test: the suites under node, the GL suites and the end-to-end test in Chromium passed"

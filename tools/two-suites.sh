#!/usr/bin/env bash
# Runs two copies of the whole test suite of one build at the same time and
# fails unless both pass: tests must not share scratch folders, files or ports
# with another run on the same machine.
#   tools/two-suites.sh [BUILD_DIR] [JOBS_EACH]
set -uo pipefail
build=${1:-build-dev}
jobs=${2:-4}
[ -f "$build/CTestTestfile.cmake" ] || { echo "no test build in $build"; exit 2; }
logs=$(mktemp -d "${TMPDIR:-/tmp}/verdant-two-suites-XXXXXX")
( cd "$build" && ctest -j"$jobs" --timeout 300 --output-on-failure >"$logs/first.log" 2>&1 ) &
first=$!
( cd "$build" && ctest -j"$jobs" --timeout 300 --output-on-failure >"$logs/second.log" 2>&1 ) &
second=$!
status=0
wait $first || status=1
wait $second || status=1
for run in first second; do
  echo "$run: $(grep -E 'tests passed|tests failed' "$logs/$run.log" | tail -1)"
  sed -n '/The following tests FAILED/,$p' "$logs/$run.log"
done
if [ $status -eq 0 ]; then rm -r "$logs"; else echo "logs kept in $logs"; fi
exit $status

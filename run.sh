#!/usr/bin/env bash
# Sets everything up on a Debian 12 machine and runs the game.
# Arguments are passed to the game (see README).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/install-deps.sh"
"$here/tools/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release -DVERDANT_BUILD_TESTS=OFF -DVERDANT_BUILD_BENCH=OFF >/dev/null
exec "$here/build/verdant" "$@"

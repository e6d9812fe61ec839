#!/usr/bin/env bash
# Sets everything up on a Debian 12 machine and runs the game.
# Arguments are passed to the game (see README); --web alone builds the
# browser version and serves it on 127.0.0.1 instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = "--web" ]; then
  # The browser build, served on 127.0.0.1 (PORT, default 8080) until Ctrl-C.
  "$here/tools/web-build.sh" "$here/build-web"
  echo "Open the address below in a browser (Ctrl-C stops the server)."
  exec node "$here/tools/web-serve.mjs" "$here/build-web/page" "${PORT:-8080}"
fi
"$here/tools/install-deps.sh"
"$here/tools/build.sh" "$here/build" -DCMAKE_BUILD_TYPE=Release -DVERDANT_BUILD_TESTS=OFF -DVERDANT_BUILD_BENCH=OFF >/dev/null
exec "$here/build/verdant" "$@"

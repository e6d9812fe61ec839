#!/usr/bin/env bash
# Fails when a lower layer includes a higher one: engine/ includes nothing of
# the game; model/ includes only engine/.
set -euo pipefail
cd "$(dirname "$0")/../src"
status=0
game='framework|model|systems|components|drawing|ui|tutorial|services|items|app'
if grep -rnE "#include \"($game)/" engine/ ; then
  echo "engine/ must not include game headers (above)"; status=1
fi
if grep -rnE '#include "(framework|systems|components|drawing|ui|tutorial|services|items|app)/' model/ ; then
  echo "model/ may include only engine/ (above)"; status=1
fi
exit $status

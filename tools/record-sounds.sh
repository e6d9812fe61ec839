#!/usr/bin/env bash
# Builds the sound recorder (in build-dev/ unless BUILD_DIR is given) and
# writes every generated effect and a burst of coins to OUT.wav.
# Usage: tools/record-sounds.sh [OUT.wav] [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-verdant-sounds.wav}
dir=${2:-$here/build-dev}
"$here/tools/build.sh" "$dir" >/dev/null
cmake --build "$dir" --target verdant_record_sounds --parallel "${VERDANT_JOBS:-4}" >/dev/null
"$dir/verdant_record_sounds" "$out"

#!/usr/bin/env bash
# Fails when a source file is not as .clang-format has it, naming the files
# and the one command that fixes them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null 2>&1; then
  echo "check-format: $format not found (tools/install-deps.sh installs it)"
  exit 1
fi
mapfile -t files < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
# One process for all files; its warnings start with the file's name.
mapfile -t bad < <("$format" --dry-run "${files[@]}" 2>&1 | grep -oE '^[^:]+:[0-9]+:[0-9]+: (warning|error)' | cut -d: -f1 | sort -u)
if [ ${#bad[@]} -ne 0 ]; then
  printf '%s is not formatted\n' "${bad[@]}"
  echo "fix with: tools/format.sh   (runs $format -i on every source file)"
  exit 1
fi

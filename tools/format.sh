#!/usr/bin/env bash
# Formats every source file in place as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs "${CLANG_FORMAT:-clang-format}" -i

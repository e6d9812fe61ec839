#!/usr/bin/env bash
# Kills an autoplay run that is laying grass with SIGKILL at random moments,
# many times over, and checks after each kill that the settings store passes
# its integrity check, the player record loads (--dump-save), and no laid
# point of an earlier commit is lost; at the end a normal run must keep
# every point of the last commit.
#
#   tools/kill-soak.sh [BINARY] [KILLS] [SEED]
#
# BINARY defaults to build-dev/verdant, KILLS to 100. Needs sqlite3 and
# python3. Exit status 1 on the first failure, with what failed.
set -euo pipefail

binary=${1:-build-dev/verdant}
kills=${2:-100}
seed=${3:-$RANDOM}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
RANDOM=$seed
echo "kill-soak: $kills kills of $binary, seed $seed, data in $data"

laid() {
    local out
    if ! out=$("$binary" --dump-save --data-dir "$data" 2>&1); then
        echo "kill-soak: the record does not load: $out" >&2
        exit 1
    fi
    python3 -c '
import json, sys
text = sys.stdin.read()
if "No stored player record" in text:
    sys.exit(0)
record = json.loads(text)
levels = ((record.get("levelsData") or {}).get("levelsDDataDict") or {})
points = ((levels.get("0") or {}).get("pointsData") or {}).get("pointsDict") or {}
print(" ".join(sorted((k for k, v in points.items() if v), key=int)))
' <<<"$out"
}

contains_all() {  # every point of $2 is in $1
    python3 -c 'import sys; a = set(sys.argv[1].split()); b = set(sys.argv[2].split()); sys.exit(0 if b <= a else 1)' "$1" "$2"
}

committed=""
for ((i = 1; i <= kills; i++)); do
    "$binary" --headless --autoplay --frames 100000000 --seed "$i" --data-dir "$data" >/dev/null 2>&1 &
    pid=$!
    # 1 to 12 s: before, while and after rolls are laid.
    sleep "$((RANDOM % 11 + 1)).$((RANDOM % 1000))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    store="$data/settings.sqlite3"
    if [ -f "$store" ]; then
        check=$(sqlite3 -readonly "$store" 'pragma integrity_check;' 2>&1 || true)
        if [ "$check" != "ok" ]; then
            echo "kill-soak: kill $i: integrity check says: $check" >&2
            exit 1
        fi
    fi
    now=$(laid)
    if ! contains_all "$now" "$committed"; then
        echo "kill-soak: kill $i: laid points of an earlier commit are gone" >&2
        exit 1
    fi
    committed=$now
    echo "kill-soak: kill $i ok, $(wc -w <<<"$committed") points laid"
done

"$binary" --headless --autoplay --frames 300 --seed 999 --data-dir "$data" >/dev/null 2>&1
if ! contains_all "$(laid)" "$committed"; then
    echo "kill-soak: the run after the last kill lost laid points" >&2
    exit 1
fi
echo "kill-soak: $kills kills, store sound each time, $(wc -w <<<"$committed") points kept"

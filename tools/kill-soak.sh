#!/usr/bin/env bash
# Kills autoplay runs with SIGKILL while they lay grass, many times over and
# across several levels, and checks after each kill that the settings store
# passes its integrity check, the player record loads (--dump-save), no laid
# point, money or star of an earlier kill is lost, and the money is what the
# laid points and the stars earned (coins still in the air included).
#
#   tools/kill-soak.sh [BINARY] [KILLS] [SEED] [LEVELS] [MIN_DELAY] [MAX_DELAY]
#
# BINARY defaults to build-dev/verdant, KILLS to 100, LEVELS (how many of the
# first levels take turns, each in a data folder of its own) to 4. The delay
# before each kill is short and random, MIN_DELAY to MAX_DELAY seconds (0.3
# and 2 by default; a slower build needs more), so that most kills land
# while points are being laid; a level laid in full starts again from a
# fresh folder. The last line counts the kills that landed while points were
# being laid. Needs sqlite3 and python3. Exit status 1 on the first failure,
# with what failed.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-build-dev/verdant}
kills=${2:-100}
seed=${3:-$RANDOM}
levels=${4:-4}
min_delay=${5:-0.3}
max_delay=${6:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
RANDOM=$seed
echo "kill-soak: $kills kills of $binary over levels 0 to $((levels - 1)), seed $seed, data in $work"

# The state a data folder holds, as one line of JSON: laid points per level,
# stars per level, money, and the money those earn.
state() {
    local data=$1 out
    if ! out=$("$binary" --dump-save --data-dir "$data" 2>&1); then
        echo "kill-soak: the record in $data does not load: $out" >&2
        exit 1
    fi
    python3 - "$here/assets" "$out" <<'EOF'
import json, sys
assets, text = sys.argv[1], sys.argv[2]
if "No stored player record" in text:
    print(json.dumps({"points": {}, "stars": {}, "money": 0, "earned": 0}))
    sys.exit(0)
record = json.loads(text)
configs = json.load(open(assets + "/config/levels.json"))["assets"][0]["Configs"]
levels = ((record.get("levelsData") or {}).get("levelsDDataDict") or {})
points, stars, earned = {}, {}, 0
for index, level in levels.items():
    laid = sorted(int(k) for k, v in (((level or {}).get("pointsData") or {}).get("pointsDict") or {}).items() if v)
    got = (((level or {}).get("starsData") or {}).get("stars")) or 0
    points[index], stars[index] = laid, got
    config = configs[int(index)]
    earned += len(laid) * config["MoneyFlyReward"]
    earned += (config["MoneyRewardFirst"] if got >= 1 else 0) + (config["MoneyRewardSecond"] if got >= 3 else 0)
print(json.dumps({"points": points, "stars": stars, "money": record.get("money", 0), "earned": earned}))
EOF
}

# Compares two states of one folder: nothing went back, money adds up.
# Prints "laying" when points were laid since, and the level is not full.
compare() {
    python3 - "$1" "$2" "$3" "$here/assets" <<'EOF'
import json, sys
before, after, level, assets = json.loads(sys.argv[1]), json.loads(sys.argv[2]), sys.argv[3], sys.argv[4]
problems = []
for index, laid in before["points"].items():
    if not set(laid) <= set(after["points"].get(index, [])):
        problems.append(f"laid points of level {index} are gone")
for index, got in before["stars"].items():
    if after["stars"].get(index, 0) < got:
        problems.append(f"stars of level {index} went back")
if after["money"] < before["money"]:
    problems.append(f"money went back from {before['money']} to {after['money']}")
if after["money"] != min(after["earned"], 9999999):
    problems.append(f"money is {after['money']}, the laid points and stars earned {after['earned']}")
if problems:
    print("; ".join(problems))
    sys.exit(1)
template = json.load(open(f"{assets}/templates/levels/level{int(level):02d}.json"))
total = json.dumps(template).count('"grassPoint"') - 1
now, was = len(after["points"].get(level, [])), len(before["points"].get(level, []))
print("laying" if was < now < total else ("full" if now >= total else "idle"))
EOF
}

during=0
declare -A last
for ((i = 1; i <= kills; i++)); do
    level=$(( (i - 1) % levels ))
    data="$work/level$level"
    mkdir -p "$data"
    before=${last[$level]:-$(state "$data")}
    "$binary" --headless --autoplay --frames 100000000 --seed "$i" --level "$level" --data-dir "$data" \
        >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v a="$min_delay" -v b="$max_delay" -v r="$RANDOM" 'BEGIN { printf "%.3f", a + (b - a) * r / 32767 }')"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    store="$data/settings.sqlite3"
    if [ -f "$store" ]; then
        check=$(sqlite3 -readonly "$store" 'pragma integrity_check;' 2>&1 || true)
        if [ "$check" != "ok" ]; then
            echo "kill-soak: kill $i (level $level): integrity check says: $check" >&2
            exit 1
        fi
    fi
    after=$(state "$data")
    if ! verdict=$(compare "$before" "$after" "$level"); then
        echo "kill-soak: kill $i (level $level): $verdict" >&2
        exit 1
    fi
    if [ "$verdict" = laying ]; then during=$((during + 1)); fi
    if [ "$verdict" = full ]; then
        rm -rf "$data"  # laid in full: the next turn lays it again from the start
        unset "last[$level]"
    else
        last[$level]=$after
    fi
    echo "kill-soak: kill $i ok (level $level, $verdict)"
done

echo "kill-soak: $kills kills, store sound and nothing lost each time; $during landed while points were being laid"

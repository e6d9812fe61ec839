#!/usr/bin/env bash
# Flips one bit in every byte of a small settings store (bit = byte offset
# mod 8), starts the game on each damaged copy, and sorts what the player
# gets: the record as it was (read well, or put right), the record with
# progress lost but said so in the log, a refusal with a message (the file
# left as it is), or, the faults this looks for, a record lost or altered
# without a word.
#
#   tools/bitflip-sweep.sh [BINARY] [JOBS] [STEP]
#
# BINARY defaults to build-dev/verdant, JOBS (copies at once) to 4, STEP to 1
# (every byte; 7 tries every 7th byte, for a quicker look). The store is made
# by two autoplay runs, so it holds the record and its last good copy. Exit
# status 1 when any flip lost or altered the record silently; the lines
# "silent ..." name the offsets.
set -euo pipefail

binary=$(realpath "${1:-build-dev/verdant}")
jobs=${2:-4}
step=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

made="$work/made"
mkdir -p "$made"
"$binary" --headless --autoplay --frames 1800 --seed 1 --data-dir "$made" >/dev/null 2>&1
"$binary" --headless --autoplay --frames 1800 --seed 2 --data-dir "$made" >/dev/null 2>&1
rm -f "$made/verdant.lock" "$made/analytics.jsonl"
# What an undamaged copy gives after the same start the flips get.
mkdir -p "$work/undamaged"
cp "$made/settings.sqlite3" "$work/undamaged/"
"$binary" --headless --frames 0 --data-dir "$work/undamaged" >/dev/null 2>&1
"$binary" --dump-save --data-dir "$work/undamaged" >"$work/reference.json"
size=$(stat -c %s "$made/settings.sqlite3")
echo "bitflip-sweep: store of $size bytes, $(sqlite3 "$made/settings.sqlite3" 'select group_concat(key, ", ") from settings'); every ${step}. byte, $jobs at once"

# One flip: prints "<offset> <outcome>".
flip() {
    local offset=$1 dir="$work/flip-$1"
    mkdir -p "$dir"
    cp "$made/settings.sqlite3" "$dir/"
    python3 -c '
import sys
path, offset = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, "rb").read())
data[offset] ^= 1 << (offset % 8)
open(path, "wb").write(data)' "$dir/settings.sqlite3" "$offset"
    local status=0
    "$binary" --headless --frames 0 --data-dir "$dir" >"$dir/run.log" 2>&1 || status=$?
    local told=no
    if grep -q '\[error\]\|^verdant: ' "$dir/run.log"; then told=yes; fi
    if [ "$status" -ne 0 ]; then
        [ "$told" = yes ] && echo "$offset refused" || echo "$offset silent-refusal"
    elif ! "$binary" --dump-save --data-dir "$dir" >"$dir/dump.json" 2>"$dir/dump.err"; then
        [ "$told" = yes ] && echo "$offset lost-told" || echo "$offset silent-loss"
    elif cmp -s "$dir/dump.json" "$work/reference.json"; then
        [ "$told" = yes ] && echo "$offset kept-told" || echo "$offset kept"
    elif [ "$told" = yes ]; then
        echo "$offset lost-told"
    else
        echo "$offset silent-change"
    fi
    rm -rf "$dir"
}
export -f flip
export binary work made

seq 0 "$step" $((size - 1)) | xargs -P "$jobs" -I{} bash -c 'flip {}' >"$work/outcomes"
sort -n "$work/outcomes" >"$work/sorted"
echo "bitflip-sweep: outcomes of $(wc -l <"$work/sorted") flips:"
awk '{print $2}' "$work/sorted" | sort | uniq -c | sed 's/^/bitflip-sweep:   /'
if grep -q ' silent' "$work/sorted"; then
    grep ' silent' "$work/sorted" | sed 's/^/bitflip-sweep: /'
    exit 1
fi
echo "bitflip-sweep: no flip lost or altered the record without a word"

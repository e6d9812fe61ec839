#!/usr/bin/env bash
# Fails when a layer includes one above it. From the bottom up:
#   engine     nothing of the game
#   model      engine
#   framework  engine, model
#   items      engine, model, framework
#   game       (systems, components, drawing, ui, tutorial, services) the
#              layers listed before it, and one another
#   demos      everything but app
#   app        everything
# Every folder of src/ must be one of these, so a new folder cannot slip by.
set -euo pipefail
cd "$(dirname "$0")/../src"
status=0

game='systems|components|drawing|ui|tutorial|services'
known="engine|model|framework|items|$game|demos|app"

# check LAYER FORBIDDEN: no file under LAYER/ includes "FORBIDDEN/..."
check() {
  local layer=$1 forbidden=$2
  [ -d "$layer" ] || return 0
  if grep -rnE "#include \"($forbidden)/" "$layer"/; then
    echo "$layer/ must not include $forbidden (above)"
    status=1
  fi
}

check engine "model|framework|items|$game|demos|app"
check model "framework|items|$game|demos|app"
check framework "items|$game|demos|app"
check items "$game|demos|app"
for layer in ${game//|/ }; do check "$layer" "demos|app"; done
check demos "app"

for dir in */; do
  dir=${dir%/}
  if ! [[ $dir =~ ^($known)$ ]]; then
    echo "src/$dir is not a known layer: add it to tools/check-layers.sh and CMakeLists.txt"
    status=1
  fi
done

# An include that names no file of src/ (a typo or a path from another root)
# would pass the checks above unseen.
while IFS= read -r line; do
  file=${line%%:*}
  path=${line#*:#include \"}
  path=${path%\"}
  if [ ! -f "$path" ] && [ ! -f "${file%/*}/$path" ]; then
    echo "$file includes \"$path\", which is no file of src/"
    status=1
  fi
done < <(grep -roE '#include "[^"]+"' .)

exit $status

#!/usr/bin/env bash
# The layering of the source folders: every #include of a source file that names one of
# the folders below, in quotes or angle brackets, must name a folder that its own folder
# may include; an include through ../ or ./ is refused, since it hides which folder it
# reaches. Fails naming the file and line of each include outside the table below (the
# table of the design note).
# Usage: bash tests/scripts/layering_check.sh [BUILD_DIR, unused]
set -uo pipefail
cd "$(dirname "$0")/../.."

commands="acquire analyse process files"
declare -A allowed=(
  [core]="core"
  [platform]="platform core"
  [camsim]="camsim platform"
  [board]="board core platform"
  [display]="display core platform"
  [ui]="ui display core platform"
  [acquire]="$commands ui display board core platform"
  [analyse]="$commands ui display board core platform"
  [process]="$commands ui display board core platform"
  [files]="$commands ui display board core platform"
  [app]="app $commands ui display board core platform camsim"
  [host]="host app $commands ui display board core platform camsim tools"
  [tools]="tools files core platform"
)
# The one sanctioned upward include: a command works on the whole station.
sanctioned_upward="app/station.h"

violations=0
check_file() {
  local file=$1 folder=$2 number=0 line target
  while IFS= read -r line; do
    number=$((number + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]] || continue
    local path=${BASH_REMATCH[1]}
    if [[ $path == ../* || $path == */../* || $path == ./* || $path == */./* ]]; then
      echo "$file:$number: \"$path\" has a ../ or ./; name the folder from the source root"
      violations=$((violations + 1))
      continue
    fi
    target=${path%%/*}
    [[ $path == */* && -n ${allowed[$target]+set} ]] || continue
    [[ " ${allowed[$folder]} " == *" $target "* ]] && continue
    if [[ $path == "$sanctioned_upward" && " $commands " == *" $folder "* ]]; then continue; fi
    echo "$file:$number: $folder/ may not include \"$path\""
    violations=$((violations + 1))
  done <"$file"
}

for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r -d '' file; do
    check_file "$file" "$folder"
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

if [ "$violations" -ne 0 ]; then
  echo "layering check: $violations include(s) outside the table"
  exit 1
fi
echo "layering check passed"

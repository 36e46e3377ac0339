#!/usr/bin/env bash
# Builds from a copy of the sources in a folder whose path has spaces, as a user's
# "my work" folder does: for the native build and the web page build (Debian's
# emscripten), the generated font tables and one object of the station's library, each
# compiled with that build's own flags. A path split at a space fails the build.
# Usage: bash tests/scripts/spaced_path_check.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/lib/setup.sh"
use_build_dir "${1:-build}"
cd "$(dirname "$0")/../.." || exit 1
need_tools cmake ninja c++ emcmake tar
source_dir=$PWD
enter_scratch_dir
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

copy="$work/my work/station with spaces"
mkdir -p "$copy"
(cd "$source_dir" && tar -cf - --exclude='./build*' --exclude=node_modules --exclude=.git .) |
  (cd "$copy" && tar -xf -) || { echo "FAIL: the sources could not be copied"; exit 1; }
fontgen="$work/my work/host fontgen"
c++ -std=c++20 -O1 -o "$fontgen" "$copy/platform/fonts/main_fontgen.cpp" ||
  { echo "FAIL: the font generator did not build"; exit 1; }
export NODE_PATH=/usr/share/nodejs

# kind | configure command | object of the station's library
checks=(
  "native|cmake|CMakeFiles/ccdformats.dir/core/frame_facts.cpp.o"
  "web|emcmake cmake|CMakeFiles/ccdweb.dir/core/frame_facts.cpp.o"
)
for check in "${checks[@]}"; do
  IFS='|' read -r kind configure object <<<"$check"
  out="$work/my work/build $kind"
  extra=()
  [ "$kind" = web ] && extra=(-DCCD_HOST_FONTGEN="$fontgen")
  # shellcheck disable=SC2086
  if ! $configure -S "$copy" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCCD_WINDOW=OFF \
    "${extra[@]}" >"$work/$kind.log" 2>&1; then
    tail -n 20 "$work/$kind.log"
    fail "$kind: configuring in a path with spaces"
    continue
  fi
  if ! cmake --build "$out" -j 2 --target generated/fonts/font_data.cpp "$object" \
    >>"$work/$kind.log" 2>&1; then
    tail -n 20 "$work/$kind.log"
    fail "$kind: building in a path with spaces"
  fi
done

[ "$failures" -eq 0 ] || { echo "spaced path check: $failures failed"; exit 1; }
echo "spaced path check passed"

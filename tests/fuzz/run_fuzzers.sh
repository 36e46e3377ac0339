#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address, undefined and float-cast-overflow
# sanitizers) and runs each for a while from seeds of its own; any finding (a crash, a
# broken property, a leak, a timeout) fails the run, and its input is kept under
# BUILD_DIR/findings.
# Usage: bash tests/fuzz/run_fuzzers.sh [SECONDS_EACH (30)] [BUILD_DIR (build-fuzz)]
set -uo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-30}
build=${2:-build-fuzz}
targets=(fuzz_key_script fuzz_command_line fuzz_packed_image fuzz_card_file fuzz_unpackraw
  fuzz_levelspan)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCCD_FUZZ=ON \
  -DCCD_WINDOW=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null || exit 1
cmake --build "$build" -j 4 --target "${targets[@]}" unpackraw || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$build/findings"
mkdir -p "$findings"

# Seeds: the project's own key scripts, a command line of every kind of option, a packed
# image of varied values, a card file as a Save writes it, its FITS file, and framed
# inputs that reach the conversion.
mkdir -p "$work"/{fuzz_key_script,fuzz_command_line,fuzz_packed_image,fuzz_card_file,fuzz_unpackraw,fuzz_levelspan}
cp tests/scripts/*.keys docs/*.keys "$work/fuzz_key_script/"
cat >"$work/fuzz_card_file/saved.hdr" <<'CARDS'
EXPTIME =                30.50 / exposure time in seconds
DATE-OBS= '2000-01-01T00:00:06.357' / UTC start of exposure
IMAGETYP= 'LIGHT   '           / frame type
OBJECT  = 'M 42    '           / object
COOLTIME=                 12.5 / minutes since the cooler went on
HISTORY LIGHT 30.50 s read from the chip
HISTORY dark (frame 4) subtracted
CARDS
printf '%s\0' --headless --clock=virtual --keys=run.keys --screenshot=s.png -c -lm42.ccd -p3 \
  -x --sim-scene=flat --sim-seed=7 -- --board=ports >"$work/fuzz_command_line/every_kind"
python3 - "$work" <<'PY'
import random, sys
work = sys.argv[1]
rng = random.Random(1992)
packed = bytes(rng.randrange(256) for _ in range(47520))
open(f"{work}/fuzz_packed_image/image.ccd", "wb").write(packed)
open(f"{work}/image.ccd", "wb").write(packed)
open(f"{work}/fuzz_unpackraw/framed_repeat", "wb").write(b"\x00" + packed[:300])
open(f"{work}/fuzz_unpackraw/framed_whole", "wb").write(b"\x01" + packed)
PY
"$build/unpackraw" "$work/image.ccd" "$work/fuzz_levelspan/image.fits" || exit 1

declare -A options=(
  [fuzz_key_script]="-dict=tests/fuzz/key_script.dict -max_len=4096"
  [fuzz_command_line]="-dict=tests/fuzz/command_line.dict -max_len=2048"
  [fuzz_packed_image]="-max_len=50000"
  [fuzz_card_file]="-dict=tests/fuzz/card_file.dict -max_len=8192"
  [fuzz_unpackraw]="-max_len=50000"
  [fuzz_levelspan]="-dict=tools/levelspan/fuzz_levelspan.dict -max_len=70000"
)

failed=0
for target in "${targets[@]}"; do
  echo "== $target for ${seconds}s"
  # shellcheck disable=SC2086
  if ! "$build/$target" ${options[$target]} -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
    "$work/$target" >"$work/$target.log" 2>&1; then
    tail -n 40 "$work/$target.log"
    echo "FAILED: $target (inputs kept in $findings)"
    failed=1
  else
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$work/$target.log" | tr '\n' ' '
    echo
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "all fuzzers ran clean"

#!/usr/bin/env bash
# Measures the tools' speed goals on whole processes, the durable write included (the
# output and its directory synced): unpackraw and levelspan each take at most 2.0 ms
# (median) and are at least 80 times faster than the same conversion written with
# astropy (bench/unpack_astropy.py, bench/levelspan_astropy.py). hyperfine runs every
# command; the medians, the 90th percentiles, the ratios, the libraries each tool loads
# and the write calls of one run are printed, with three anchors timed in the same run:
# /bin/true (what starting any program costs here), cfitsio's imcopy copying the FITS
# file (a well-kept C FITS library doing comparable work), unpackraw writing to
# /dev/null (the same conversion with no file to replace and sync, so that the syncs'
# share shows), and bench/floor/durable_replace_floor, a program that does nothing but
# the output's durable replacement (the floor under the tools' time: what a tool takes
# beyond it is its own work). The files are made under the build directory, on a disk where a sync
# costs what it costs (a tmpfs would hide it).
# Usage: bench/tools_measure.sh [BUILD_DIR (build)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
python=/usr/bin/python3
./deps.sh hyperfine python3-astropy libcfitsio-bin
floor=$build/bench/durable_replace_floor
if [ ! -x "$build/unpackraw" ] || [ ! -x "$build/levelspan" ] || [ ! -x "$floor" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j 4 --target unpackraw levelspan durable_replace_floor
fi
work=$(mktemp -d "$PWD/$build/tools_measure.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$python" - "$work/image.ccd" <<'PY'
import random, sys
rng = random.Random(1992)
open(sys.argv[1], "wb").write(bytes(rng.randrange(256) for _ in range(47520)))
PY
cp "$work/image.ccd" "$work/carded.ccd"
# A card file as the station writes it, with a few lines of history.
cat >"$work/carded.ccd.hdr" <<'CARDS'
EXPTIME =                30.50 / exposure time in seconds
DATE-OBS= '2000-01-01T00:00:06.357' / UTC start of exposure
IMAGETYP= 'LIGHT   '           / frame type
INSTRUME= 'MORVA 2 '           / camera
BOARD   = 'SIMULATED'          / camera board that took the frame
COOLER  = 'ON      '           / CCD cooler
COOLTIME=                 12.5 / minutes since the cooler went on
ANTIBLOM= 'OFF     '           / antiblooming
HISTORY LIGHT 30.50 s read from the chip
HISTORY dark (frame 4) subtracted
HISTORY bias (frame 5) subtracted, divided by the flat (frame 6)
CARDS
"$build/unpackraw" "$work/image.ccd" "$work/image.fits"

echo "== libraries loaded"
for tool in unpackraw levelspan; do
  echo "$tool:"
  ldd "$build/$tool" 2>&1 | sed -E 's/ \(0x[0-9a-f]+\)//; s/^\s*/  /'
done
if command -v strace >/dev/null; then
  echo "== write calls of one run (the output is $(stat -c %s "$work/image.fits") bytes)"
  for tool in "unpackraw $work/image.ccd" "levelspan $work/image.fits"; do
    writes=$(strace -f -e trace=write -o /dev/stdout "$build"/$tool "$work/out.fits" |
      grep -c '^[0-9]* *write(3,' || true)
    echo "  ${tool%% *}: $writes"
  done
fi

echo "== whole processes (hyperfine)"
hyperfine -N --warmup 20 --runs 300 --style basic --export-json "$work/tools.json" \
  "$build/unpackraw $work/image.ccd $work/out.fits" \
  "$build/levelspan $work/image.fits $work/span.fits" \
  "$build/unpackraw $work/carded.ccd $work/carded.fits" \
  "/bin/true" \
  "imcopy $work/image.fits !$work/imcopy.fits" \
  "$build/unpackraw $work/image.ccd /dev/null" \
  "$floor $work/floor.fits" >/dev/null
hyperfine -N --warmup 3 --runs 30 --style basic --export-json "$work/astropy.json" \
  "$python bench/unpack_astropy.py $work/image.ccd $work/out_astropy.fits" \
  "$python bench/levelspan_astropy.py $work/image.fits $work/span_astropy.fits" >/dev/null

"$python" - "$work/tools.json" "$work/astropy.json" <<'PY'
import json, statistics, sys

def times(path):
    return [sorted(r["times"]) for r in json.load(open(path))["results"]]

tools, astropy = times(sys.argv[1]), times(sys.argv[2])
names = ["unpackraw", "levelspan", "unpackraw with a card file"]
goal_ms, goal_ratio = 2.0, 80.0
missed = 0
for index, (name, t) in enumerate(zip(names, tools)):
    median = statistics.median(t) * 1e3
    p90 = t[int(len(t) * 0.9)] * 1e3
    line = f"{name:32s} median {median:5.2f} ms  p90 {p90:5.2f} ms"
    if index < 2:
        reference = statistics.median(astropy[index]) * 1e3
        ratio = reference / median
        verdict = "meets" if median <= goal_ms and ratio >= goal_ratio else "MISSES"
        missed += verdict == "MISSES"
        line += f"  astropy {reference:6.1f} ms  {ratio:5.1f}x  {verdict} the goal"
    print(line)
anchors = ["anchor /bin/true", "anchor cfitsio imcopy", "anchor unpackraw to /dev/null",
           "anchor the durable write alone"]
for name, t in zip(anchors, tools[3:]):
    print(f"{name:32s} median {statistics.median(t) * 1e3:5.2f} ms")
print(f"goal: each tool at most {goal_ms} ms (median) and at least {goal_ratio:.0f}x astropy")
sys.exit(1 if missed else 0)
PY

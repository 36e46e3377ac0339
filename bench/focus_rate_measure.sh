#!/usr/bin/env bash
# Measures the focus-loop goal on the whole program, from outside it: ccdstation runs
# the full-frame focus loop at 0.01 s on the real clock for SECONDS, driven by a key
# script, while the kernel records where the program's clock_nanosleep calls begin and
# end (perf, tracepoints syscalls:sys_enter_/sys_exit_clock_nanosleep). A pass waits
# twice: the 10 ms exposure, then the shutter's 40 ms settle. A long wait is two
# sleeps, the second started as soon as the first ends, so a sleep that starts within
# 50 us of the last one's end belongs to its wait. The passes are the waits that the
# next wait follows within 10 to 20 ms (the window host shows the picture at the start
# of a wait, which moves its sleep later). Printed for each run: the passes, passes per
# second between the first and the last, the mean pass, and the program's CPU time
# (task-clock) per pass.
# The goal is at least 19 passes/s; 20 is the limit of the waits alone.
# Needs perf's tracepoints: root, or kernel.perf_event_paranoid at -1.
# Usage: bench/focus_rate_measure.sh [BUILD_DIR (build)] [SECONDS (10)] [RUNS (3)] [--window]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-10}
runs=${3:-3}
host=(--headless)
wrap=()
if [ "${4:-}" = "--window" ]; then
  ./deps.sh linux-perf xvfb xauth
  host=()
  wrap=(xvfb-run -a)
else
  ./deps.sh linux-perf
fi
if [ ! -x "$build/ccdstation" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j 4 --target ccdstation
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# From the main menu: EXPOSE, the focus time set to 0.01 s, "Full-frm focus" for the
# given time, then Space ends the loop and Alt-X the station.
cat >"$work/focus.keys" <<KEYS
Down Down Enter
Down Down Down Down Down Down Enter "0.01" Enter
Up Up Enter wait:$((seconds * 1000)) Space
wait:200 Alt-X
KEYS
for run in $(seq "$runs"); do
  "${wrap[@]}" perf record -q -e syscalls:sys_enter_clock_nanosleep \
    -e syscalls:sys_exit_clock_nanosleep -o "$work/sleeps.data" -- \
    perf stat -x, -e task-clock -o "$work/cpu.txt" \
    "$build/ccdstation" "${host[@]}" --keys="$work/focus.keys" >/dev/null 2>&1
  cpu_ms=$(grep task-clock "$work/cpu.txt" | cut -d, -f1)
  perf script -i "$work/sleeps.data" -F time,event 2>/dev/null | tr -d ':' |
    awk -v run="$run" -v cpu_ms="$cpu_ms" '
      $2 ~ /exit/ { ended = $1; next }
      ended && ($1 - ended) * 1000 < 0.05 { next }
      wait { gap = ($1 - wait) * 1000
             if (gap > 10 && gap < 20) { passes++; if (!first) first = wait; final = wait } }
      { wait = $1 }
      END {
        if (passes < 2) { print "run " run ": the focus loop did not run"; exit 1 }
        printf "run %d: %d passes, %.2f passes/s, %.2f ms a pass, %.2f ms of CPU a pass\n",
               run, passes, (passes - 1) / (final - first), (final - first) * 1000 / (passes - 1),
               cpu_ms / passes }'
done

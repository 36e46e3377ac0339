#!/usr/bin/env bash
# Goal: while an exposure counts down, the window host uses at most 0.3% of a core.
# Measures it: the window host under a virtual X display (Xvfb) starts an exposure of
# SECONDS + 10 s (30 s by default) on the real clock, and the whole process's CPU time
# (utime + stime of every thread, from /proc/PID/stat) over SECONDS of the countdown is
# printed as a percentage of one core. A measurement, not a pass/fail test.
# Usage: bash bench/window_countdown_cpu.sh [BUILD_DIR] [SECONDS]
set -uo pipefail
source "$(dirname "$0")/../tests/scripts/lib/setup.sh"
use_build_dir "${1:-build}"
seconds=${2:-20}
need_tools xvfb-run timeout
enter_scratch_dir

cat > inside.sh <<'INNER'
set -u
build=$1
seconds=$2
# EXPOSE, " Spd:", "Make exposure"; the keyboard is live from then on. The script is
# typed within the first seconds; the measurement starts after them.
printf 'Down Down Enter Down Enter "%d" Enter Up Enter\n' $((seconds + 10)) > expose.keys
"$build/ccdstation" --clock=real --keys=expose.keys --transcript=run.txt 2>station.err &
pid=$!
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
before=$(ticks "$pid")
sleep "$seconds"
after=$(ticks "$pid")
# The quit request is answered at the next key wait, after the exposure; the transcript
# (written at the end) then shows that the measured time was the countdown.
kill -TERM "$pid"
wait "$pid"
grep -q 'Exposing' run.txt 2>/dev/null || { echo "the exposure did not run: $(cat station.err)"; exit 1; }
awk -v a="$after" -v b="$before" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
  'BEGIN { printf "window host CPU while an exposure counts down: %.2f%% of a core (%d s)\n", (a - b) * 100 / (hz * s), s }'
INNER

timeout $((seconds + 60)) xvfb-run -a -s "-screen 0 1280x1024x24" bash inside.sh "$build" "$seconds"

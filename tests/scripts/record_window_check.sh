#!/usr/bin/env bash
# A session in the window under a virtual X display, its keys typed by xdotool on the
# virtual clock and recorded with --record, is replayed headless from the recording: the
# final screen and the transcript must be the same byte for byte. Every key typed is in
# the recording, those the station discarded too, and the last is the Alt-X that ended
# the run; a window closed (a quit request) is recorded as Alt-X as well.
# Usage: bash tests/scripts/record_window_check.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/lib/setup.sh"
use_build_dir "${1:-build}"
need_tools xvfb-run xdotool timeout python3
enter_scratch_dir

# The keys a key script types, counted: a text's characters, a key name or key:CODE one.
cat > count_keys.py <<'COUNT'
import re, sys
text = open(sys.argv[1]).read()
keys = 0
for line in text.splitlines():
    for token in re.findall(r'"[^"]*"|#.*|\S+', line):
        if token.startswith('#'):
            break
        if token.startswith('"'):
            keys += len(token) - 2
        elif not token.startswith(('wait:', 'shot:')):
            keys += 1
print(keys)
COUNT

cat > inside.sh <<'INNER'
set -u
build=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Starts the station in a window with the given options and gives it the keyboard focus.
start_window() {
  "$build/ccdstation" --clock=virtual "$@" 2>station.err &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^ccdstation$' | head -n 1)
  [ -n "$window" ] || { fail "no window appeared: $(cat station.err)"; return 1; }
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  sleep 1  # the main menu is drawn
}

press() { xdotool key --delay 60 "$@"; sleep 0.4; }

# A session: INITIALIZE "Get bias data", a typed frame number the station refuses, an X
# line scan with a plot, the directory listed with keys typed at once after it (some
# land while it is listed and are discarded), then Alt-X.
start_window --record=window.keys --screenshot=window.png --transcript=window.txt || exit 1
typed=0
send() { press "$@"; typed=$((typed + $#)); }
send Down Return Return Escape
send Up Return
xdotool type --delay 80 7x
typed=$((typed + 2))
sleep 0.4
send Return Down
send Down Down Down Return Down Return Up Up Left Return Escape
send Down Return Down Down Return q w e Return
send Escape
send alt+x
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "the window session ended with status $status: $(cat station.err)"

recorded=$(python3 count_keys.py window.keys)
[ "$recorded" -eq "$typed" ] || fail "$typed keys typed, $recorded recorded: $(cat window.keys)"
tail -n 1 window.keys | grep -q 'Alt-X$' || fail "the recording does not end with Alt-X"
head -n 1 window.keys | grep -q '^# ccdstation --clock=virtual .*--keys=window.keys (recorded ' ||
  fail "the header does not name the replay: $(head -n 1 window.keys)"

# The replay, headless, from the recording.
"$build/ccdstation" --headless --clock=virtual --keys=window.keys --screenshot=replay.png \
  --transcript=replay.txt 2>replay.err
status=$?
[ "$status" -eq 0 ] || fail "the replay ended with status $status: $(cat replay.err)"
cmp -s window.png replay.png || fail "the replay's final screen differs from the window's"
cmp -s window.txt replay.txt || fail "the replay's transcript differs: $(diff window.txt replay.txt)"

# A window closed while the station waits: the quit request is its Alt-X.
start_window --record=closed.keys || exit 1
press Down Down
sleep 1  # both read before the quit request, which outruns keys still queued
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "a closed window ended the station with status $status"
tail -n 1 closed.keys | grep -q 'Alt-X$' || fail "the closed window is not recorded as Alt-X"
[ "$(python3 count_keys.py closed.keys)" -eq 3 ] || fail "closed window: $(cat closed.keys)"
exit "$failures"
INNER

SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" \
  bash inside.sh "$build"
status=$?
if [ "$status" -ne 0 ]; then
  echo "record window check failed ($status)"
  exit 1
fi
echo "record window check passed"

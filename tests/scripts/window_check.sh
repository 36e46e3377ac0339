#!/usr/bin/env bash
# The window host under a virtual X display: a key script ending in Alt-X must quit with
# status 0, the grabbed screen must show a picture, Alt-X must follow the keyboard
# layout's AltGr and its place on non-Latin layouts, the keypad must move as the cursor
# block with Num Lock off, a quit request (SIGTERM reaches the window as a quit event,
# as closing it does) must end the station with status 0, and the idle station's CPU use
# is measured and printed.
# Usage: bash tests/scripts/window_check.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/lib/setup.sh"
use_build_dir "${1:-build}"
need_tools xvfb-run import identify timeout xdotool setxkbmap
enter_scratch_dir

cat > inside.sh <<'INNER'
set -u
build=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A scripted run on the real clock: the menu is up during the first wait. The screen
# is grabbed until it shows something (a loaded machine may take a while to start).
printf 'wait:4000 Down wait:500 Alt-X\n' > quit.keys
"$build/ccdstation" --keys=quit.keys --screenshot=exit.png 2>station.err &
pid=$!
shown=no
for attempt in 1 2 3 4 5 6 7; do
  sleep 0.5
  import -window root screen.png 2>/dev/null || continue
  read -r max deviation < <(identify -format '%[max] %[standard-deviation]\n' screen.png)
  if awk -v m="$max" -v d="$deviation" 'BEGIN { exit !(m > 0 && d > 0) }'; then
    shown=yes
    break
  fi
done
[ "$shown" = yes ] || fail "the grabbed screen stays blank"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "Alt-X ended the window host with status $status: $(cat station.err)"
[ "$(head -c 4 exit.png 2>/dev/null | tail -c 3)" = PNG ] || fail "no exit screenshot from the window host"

# A script that ends in a screenshot hands the keys to the window: the station waits
# at the main menu for a key typed there, and an Alt-X typed there ends it.
printf 'wait:300 shot:last.png\n' > shot_last.keys
"$build/ccdstation" --keys=shot_last.keys 2>shot_last.err &
pid=$!
window=$(xdotool search --sync --onlyvisible --name '^ccdstation$' | head -n 1)
sleep 1.5
if kill -0 "$pid" 2>/dev/null; then
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key alt+x
fi
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "after a script ending in a screenshot the status is $status: $(cat shot_last.err)"
[ -s last.png ] || fail "the script's last screenshot was not written"

# Alt + X goes by what the X key types and where it is (key code 53): where AltGr + X
# types a character (Czech "#", Polish "ź") the station takes no Alt-X from it and goes
# on, and on a layout without Latin letters (Russian) Alt + that key still ends it.
# The layout is set while the station is connected: the server goes back to its own
# when its last client leaves.
layout_case() {  # layout, the keys for xdotool, ends | goes_on, what the recording holds (ERE)
  "$build/ccdstation" --record=layout.keys 2>layout.err &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^ccdstation$' | head -n 1)
  setxkbmap $1  # a layout, or a layout and its variant
  sleep 1
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key $2  # one key, or several separated by spaces
  sleep 1
  if kill -0 "$pid" 2>/dev/null; then
    [ "$3" = goes_on ] || fail "on the $1 layout $2 did not end the station"
    kill -TERM "$pid"
  else
    [ "$3" = ends ] || fail "on the $1 layout $2 ended the station"
  fi
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "on the $1 layout the status is $status: $(cat layout.err)"
  [ -z "$4" ] || tr '\n' ' ' <layout.keys | grep -qE -- "$4" ||
    fail "on the $1 layout no $4: $(cat layout.keys)"
}
layout_case cz ISO_Level3_Shift+53 goes_on '"#"'
layout_case pl ISO_Level3_Shift+53 goes_on ''
layout_case ru alt+53 ends ''
# An accented Latin letter at the X key's place (Turkish F, Neo: "ö") is no Alt-X; the
# layout's own x is.
layout_case "tr f" alt+53 goes_on ''
layout_case "de neo" alt+53 goes_on ''
layout_case "tr f" alt+x ends ''
# The keypad with Num Lock off (the server's own state) moves as the cursor block does.
layout_case us "KP_Down KP_Up KP_Next" goes_on 'Down wait:[0-9.]+ Up wait:[0-9.]+ PgDn'

# The sound driver left to the station: on a machine without sound at most the one line
# that the speaker is silent, and never the sound library's own complaints.
printf 'wait:500 Alt-X\n' > sound.keys
env -u SDL_AUDIODRIVER "$build/ccdstation" --keys=sound.keys 2>sound.err
status=$?
[ "$status" -eq 0 ] || fail "the run without SDL_AUDIODRIVER ended with status $status"
lines=$(wc -l <sound.err)
[ "$lines" -le 1 ] || fail "$lines lines on stderr without SDL_AUDIODRIVER: $(cat sound.err)"
if grep -qi 'alsa lib' sound.err; then fail "the sound library wrote to stderr: $(cat sound.err)"; fi

# Idle at the main menu with the live keyboard: CPU time over five seconds.
"$build/ccdstation" 2>idle.err &
pid=$!
sleep 1.5
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
if [ -r "/proc/$pid/stat" ]; then
  before=$(ticks "$pid")
  sleep 5
  after=$(ticks "$pid")
  hz=$(getconf CLK_TCK)
  awk -v a="$after" -v b="$before" -v hz="$hz" \
    'BEGIN { printf "window host idle CPU: %.2f%% of a core\n", (a - b) * 100 / (hz * 5) }'
  kill -TERM "$pid"
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "a quit request ended the window host with status $status"
else
  fail "the idle station did not stay up: $(cat idle.err)"
fi
exit "$failures"
INNER

SDL_AUDIODRIVER=dummy timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" bash inside.sh "$build"
status=$?
if [ "$status" -ne 0 ]; then
  echo "window check failed ($status)"
  exit 1
fi

# Without any display the window host says so, names --headless and exits with 2.
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$build/ccdstation" 2>nodisplay.err
status=$?
[ "$status" -eq 2 ] || { echo "FAIL: without a display the status is $status, not 2"; exit 1; }
grep -q -- '--headless' nodisplay.err || { echo "FAIL: no mention of --headless"; exit 1; }
echo "window check passed"

#!/usr/bin/env bash
# End-to-end check that a clipboard owner which never answers does not hold the main window:
#   - xclip owns the X clipboard and is stopped (kill -STOP), so it answers no request;
#   - the program, started on a file, shows its window at once (Qt's own clipboard would wait 5 s at
#     each of its steps) and leaves the check field empty;
#   - an MD5SUMS beside the file turns the check field green;
#   - Paste gives up just as soon, leaving the field and its colour as they were: a Copy clicked right
#     after it puts the digest on the clipboard within a few seconds, and the field is still green;
#   - Paste of the program's own copy reads it at once and the check field turns green.
# Usage: hung_clipboard.sh PROGRAM [OUTDIR]
set -uo pipefail

program=$1
outdir=${2:-.}
test_name=hung-clipboard
. "$(dirname "$0")/xsession.sh"
require_tools xclip xdotool import convert md5sum
start_xvfb

# Well below the five seconds Qt's clipboard waits at one step, well above the one second ours waits.
limit=4

head -c 100000 /dev/urandom >"$work/file.bin"
digest=$(md5sum <"$work/file.bin" | cut -c1-32)
printf '%s  file.bin\n' "$digest" >"$work/MD5SUMS"

printf %s "text of a stopped program" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
started
xclip_pid=$!
# xclip -o waits for ever on a stopped owner: each look gives up after a moment.
clipboard_is() { [ "$(timeout 0.5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
within 10 clipboard_is "text of a stopped program" || fail "could not put a text on the X clipboard"
kill -STOP "$xclip_pid"
# A stopped process does not end on the cleanup's TERM until it runs again.
trap 'kill -CONT "$xclip_pid" 2>/dev/null; cleanup' EXIT

elapsed_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }'; }
below_limit() { awk -v t="$1" -v l="$limit" 'BEGIN { exit !(t < l) }'; }

started_at=$EPOCHREALTIME
"$program" "$work/file.bin" >"$work/program.log" 2>&1 &
started
program_pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Ferrow-MD5 Check Utility  v1\.0\.7$' | head -n1)
[ -n "$wid" ] || fail "the main window did not appear"
shown_after=$(elapsed_since "$started_at")
echo "window shown after ${shown_after} s"
below_limit "$shown_after" || fail "the window took ${shown_after} s to show (limit $limit s)"

eval "$(xdotool getwindowgeometry --shell "$wid")"
field_is_green() { [ "$(pixel 640 360)" = "#00FF00" ]; }
within 30 field_is_green || fail "the MD5SUMS beside the file did not turn the check field green"

# Paste (672,344 25x33), then the first copy button (672,224 25x33): the copy runs only once Paste is done.
xdotool mousemove --sync --window "$wid" 684 360
pasted_at=$EPOCHREALTIME
xdotool mousemove --window "$wid" 685 361 click 1
# The Copy comes once the Paste has given up (about a second): a Copy taken inside the Paste's wait is
# another case, and on a loaded machine the click could land there.
sleep 1.5
xdotool mousemove --sync --window "$wid" 684 240
xdotool mousemove --window "$wid" 685 241 click 1
within 30 clipboard_is "$digest" ||
    fail "the X clipboard holds '$(timeout 0.5 xclip -o -selection clipboard 2>/dev/null)', expected '$digest'"
copied_after=$(elapsed_since "$pasted_at")
echo "Paste and Copy done after ${copied_after} s"
below_limit "$copied_after" || fail "Paste held the window for ${copied_after} s (limit $limit s)"
field_is_green || fail "the Paste that gave up changed the check field (pixel $(pixel 640 360))"
echo "the Paste that gave up left the check field green"

# Now the program owns the clipboard: Paste reads its own copy (asking the X server would put the
# question to the very thread that waits for the answer) and the check field turns green.
xdotool mousemove --sync --window "$wid" 684 360
xdotool mousemove --window "$wid" 685 361 click 1
within 10 field_is_green || fail "Paste of the program's own copy did not turn the check field green"
echo "Paste of its own copy: the check field is green"

kill -0 "$program_pid" 2>/dev/null || fail "the program is gone"
echo "PASS"

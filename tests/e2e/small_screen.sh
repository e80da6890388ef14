#!/usr/bin/env bash
# A screen too small for the window at its scale factor: at QT_SCALE_FACTOR=2 on a 1280 x 1024 screen the
# window (1528 x 922 device pixels at its design size) opens as large as fits, frame included, in its design
# proportions, and centred; what it holds is scaled with it. Under openbox, whose frame counts.
# Usage: small_screen.sh PROGRAM [OUTDIR]   (OUTDIR receives the screenshot e2e-small-screen.png)
set -uo pipefail

program=$1
outdir=${2:-.}
test_name=small-screen
. "$(dirname "$0")/xsession.sh"
require_tools xdotool xprop xwininfo import convert
XVFB_SCREEN=1280x1024x24 start_xvfb
start_openbox

mkdir "$work/files"
head -c 1000 /dev/urandom >"$work/files/a.bin"
QT_SCALE_FACTOR=2 "$program" "$work/files/a.bin" >"$work/program.log" 2>&1 &
started
program_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ferrow-MD5 Check Utility  v1\.0\.7$' | head -n1)
[ -n "$wid" ] || fail "the main window did not appear"
# The frame the window manager put round it: left, right, top, bottom.
extents() { xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '[0-9]\+, [0-9]\+, [0-9]\+, [0-9]\+'; }
within 10 extents || fail "openbox gave the window no frame"
IFS=', ' read -r left right top bottom <<<"$(extents)"
# Settled: the size and place it shows with. The client area's own place on the screen (xwininfo's; under a
# reparenting window manager xdotool's counts the frame in).
sleep 1
info=$(xwininfo -id "$wid")
X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
echo "window at $X,$Y size ${WIDTH}x$HEIGHT, frame $left $right $top $bottom"
room_w=$((1280 - left - right))
room_h=$((1024 - top - bottom))
((WIDTH <= room_w && HEIGHT <= room_h)) || fail "${WIDTH}x$HEIGHT does not fit ${room_w}x$room_h"
((X - left >= 0 && Y - top >= 0 && X + WIDTH + right <= 1280 && Y + HEIGHT + bottom <= 1024)) ||
    fail "the frame runs off the screen: $((X - left)),$((Y - top)) to $((X + WIDTH + right)),$((Y + HEIGHT + bottom))"
# As large as fits: the width uses the room to within the scale factor's rounding (2 device pixels per
# pixel of the window, and a frame rounded up to whole ones).
((WIDTH >= room_w - 6)) || fail "${WIDTH}x$HEIGHT is smaller than fits in ${room_w}x$room_h"
# In the design's proportions (764 x 461).
((WIDTH * 461 / 764 - HEIGHT <= 2 && HEIGHT - WIDTH * 461 / 764 <= 2)) || fail "${WIDTH}x$HEIGHT is not in 764:461"
# Centred across: the frame's left and right margins to the screen differ by the rounding only.
space_left=$((X - left))
space_right=$((1280 - X - WIDTH - right))
((space_left - space_right <= 4 && space_right - space_left <= 4)) || fail "not centred: $space_left left, $space_right right"
# What it holds is scaled with it: the Exit button's outline (its left edge at 672, rows 424 to 449 at the
# design size) is where the window's scale puts it, give or take the rounding.
exit_x=$((672 * WIDTH / 764))
exit_y=$((436 * HEIGHT / 461))
outline_near() {
    import -window root "$work/shot.png" 2>/dev/null &&
        convert "$work/shot.png" -crop "9x1+$((X + exit_x - 4))+$((Y + exit_y))" -depth 8 txt:- | grep -qi '#707070'
}
within 10 outline_near || fail "no outline of the Exit button near $exit_x,$exit_y in the window"
import -window "$wid" "$outdir/e2e-small-screen.png" 2>/dev/null && echo "screenshot: $outdir/e2e-small-screen.png"
kill -0 "$program_pid" 2>/dev/null || fail "the program is gone"
echo "PASS"

#!/usr/bin/env bash
# End-to-end check of what assistive tools and people on dense or small screens get:
#   - in a private D-Bus session with the accessibility bus, a screen reader's view of the window
#     (AT-SPI): every control named, push buttons and links with a press action, the share strip as
#     five buttons; the verdict of a SHA-256 on the clipboard read as text (the algorithm's name and
#     "matches"); Clear pressed through its action empties the digest of the file given on the command
#     line;
#   - the window at scale factor 2 and at half its size, as screenshots (e2e-scale2.png, e2e-half.png).
# Usage: accessibility.sh PROGRAM [OUTDIR]
set -uo pipefail

. "$(dirname "$0")/session_bus.sh" "$@"

program=$1
outdir=${2:-.}
test_name=accessibility
here=$(dirname "$0")
. "$here/xsession.sh"
require_tools xdotool import convert md5sum sha256sum xclip
# Room for the window at scale factor 2 (1528 x 922 device pixels).
XVFB_SCREEN=1920x1200x24 start_xvfb

start_accessibility_bus

mkdir "$work/files"
head -c 100000 /dev/urandom >"$work/files/some file.bin"
digest=$(md5sum <"$work/files/some file.bin" | cut -c1-32)
sha256=$(sha256sum <"$work/files/some file.bin" | cut -c1-64)
# A SHA-256 on the clipboard at start-up: the verdict names the algorithm and says it matches.
printf '%s' "$sha256" | xclip -selection clipboard

"$program" "$work/files/some file.bin" >"$work/program.log" 2>&1 &
started
program_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ferrow-MD5 Check Utility  v1\.0\.7$' | head -n1)
[ -n "$wid" ] || fail "the main window did not appear"

"$python" "$here/accessibility.py" "$digest" "SHA-256 · matches" || fail "the accessible tree"
kill -0 "$program_pid" 2>/dev/null || fail "the program is gone"

# Half size: the window shrinks to its floor and every caption stays whole (checked by the unit
# tests); the screenshot is for a person to look at.
xdotool windowsize --sync "$wid" 382 230 || fail "could not resize the window"
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "half size: ${WIDTH}x$HEIGHT"
import -window "$wid" "$outdir/e2e-half.png" 2>/dev/null && echo "screenshot: $outdir/e2e-half.png"
kill "$program_pid"
wait "$program_pid" 2>/dev/null

# Scale factor 2: the window is twice as large in device pixels, drawn at them.
QT_SCALE_FACTOR=2 "$program" "$work/files/some file.bin" >"$work/program.log" 2>&1 &
started
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ferrow-MD5 Check Utility  v1\.0\.7$' | head -n1)
[ -n "$wid" ] || fail "the main window did not appear at scale factor 2"
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 1528 ] && [ "$HEIGHT" = 922 ] || fail "window size ${WIDTH}x$HEIGHT at scale 2, expected 1528x922"
# The Exit button's outline (672,424 81x25 at scale 1) is two device pixels wide at scale 2.
outline() { [ "$(root_pixel $((X + 1344 + $1)) $((Y + 848 + 25)))" = "#707070" ]; }
within 20 outline 0 || fail "no outline at the Exit button's left edge (pixel $(root_pixel $((X + 1344)) $((Y + 873))))"
outline 1 || fail "the Exit button's outline is one device pixel wide at scale 2"
! outline 2 || fail "the Exit button's outline is wider than two device pixels"
import -window "$wid" "$outdir/e2e-scale2.png" 2>/dev/null && echo "screenshot: $outdir/e2e-scale2.png"
echo "PASS"

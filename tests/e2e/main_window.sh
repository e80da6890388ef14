#!/usr/bin/env bash
# End-to-end check of the main window in a real X server:
#   - the X clipboard holds a file's digest in capitals and the program starts on that file, with a
#     name that looks like one of Qt's own options and contains a blank (still one path);
#   - the check field turns green on the screen;
#   - the first copy button puts md5sum's lower-case digest on the X clipboard.
# Usage: main_window.sh PROGRAM [OUTDIR]   (OUTDIR receives the screenshot e2e-main-window.png)
set -uo pipefail

program=$1
outdir=${2:-.}
test_name=main-window
. "$(dirname "$0")/xsession.sh"
require_tools xclip xdotool import convert md5sum
start_xvfb

# The file, named like a Qt option and with a blank in its name.
mkdir "$work/files"
name='-style my file.bin'
head -c 200000 /dev/urandom >"$work/files/$name"
digest=$(md5sum <"$work/files/$name" | cut -c1-32)
upper=$(printf %s "$digest" | tr a-f A-F)

printf %s "$upper" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
started
clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
within 10 clipboard_is "$upper" || fail "could not put the digest on the X clipboard"

# Started in the file's folder with the name split over two arguments: "-style" and "my file.bin".
(cd "$work/files" && exec "$program" -style "my file.bin") >"$work/program.log" 2>&1 &
started
program_pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ferrow-MD5 Check Utility  v1\.0\.7$' | head -n1)
[ -n "$wid" ] || fail "the main window did not appear"
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window $wid at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$WIDTH" = 764 ] && [ "$HEIGHT" = 461 ] || fail "window size ${WIDTH}x$HEIGHT, expected 764x461"

# The check field (88,344 577x33): a point right of the text, inside the border.
field_is_green() { [ "$(pixel 640 360)" = "#00FF00" ]; }
within 30 field_is_green || fail "the check field did not turn green (pixel $(pixel 640 360))"
echo "check field is green"
import -window "$wid" "$outdir/e2e-main-window.png" 2>/dev/null && echo "screenshot: $outdir/e2e-main-window.png"

# The first copy button (672,224 25x33): move onto it, then click. The X server delivers the
# pointer's arrival before the press, so no pause is needed between them.
xdotool mousemove --sync --window "$wid" 684 240
xdotool mousemove --window "$wid" 685 241 click 1
within 10 clipboard_is "$digest" ||
    fail "the X clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)', expected '$digest'"
echo "copy put $digest on the X clipboard"

kill -0 "$program_pid" 2>/dev/null || fail "the program is gone"
echo "PASS"

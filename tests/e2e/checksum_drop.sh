#!/usr/bin/env bash
# End-to-end check of checksum files and drag and drop, in a real X server with an empty clipboard:
#   - started on a file with an MD5SUMS beside it that lists the file: the check field turns green;
#   - started again with a wrong digest listed: the check field turns red;
#   - another X client drags a second file onto the first file's rows: the rows are framed while the
#     drag is over them, and after the drop the first copy button puts that file's digest on the X
#     clipboard;
#   - a file whose name is no valid UTF-8 (%FF%FE in its address), beside a file named with what a lossy
#     decode gives, is dragged there: its own bytes are digested;
#   - a folder dragged there is refused: nothing is framed, the hint says why, the source hears "refused".
# Usage: checksum_drop.sh PROGRAM DRAGSOURCE [OUTDIR]   (OUTDIR receives e2e-checksum-*.png)
set -uo pipefail

program=$1
dragsource=$2
outdir=${3:-.}
test_name=checksum-drop
. "$(dirname "$0")/xsession.sh"
require_tools xclip xdotool import convert md5sum
start_xvfb

mkdir -p "$work/download" "$work/other"
head -c 300000 /dev/urandom >"$work/download/release.iso"
head -c 100000 /dev/urandom >"$work/other/dropped.bin"
digest=$(md5sum <"$work/download/release.iso" | cut -c1-32)
dropped_digest=$(md5sum <"$work/other/dropped.bin" | cut -c1-32)
[ -z "$(xclip -o -selection clipboard 2>/dev/null)" ] || fail "the new X server's clipboard is not empty"

stop_program() {
    kill "$program_pid" && wait "$program_pid" 2>/dev/null
}
# The check field (88,344 577x33): a point right of the text, inside the border.
check_field_is() { [ "$(pixel 640 360)" = "$1" ]; }

# 1. The MD5SUMS beside the file lists it, among other files, in the binary form, with CRLF line ends.
printf '%s  other.iso\r\n%s *release.iso\r\n' 00112233445566778899aabbccddeeff "$(printf %s "$digest" | tr a-f A-F)" \
    >"$work/download/MD5SUMS"
start_program '^Ferrow-MD5' "$work/download/release.iso"
within 30 check_field_is '#00FF00' || fail "the check field did not turn green (pixel $(pixel 640 360))"
echo "a listed digest: check field is green"
import -window "$wid" "$outdir/e2e-checksum-green.png" 2>/dev/null && echo "screenshot: $outdir/e2e-checksum-green.png"
stop_program

# 2. A wrong digest listed.
printf '%s  release.iso\n' ffeeddccbbaa99887766554433221100 >"$work/download/MD5SUMS"
start_program '^Ferrow-MD5' "$work/download/release.iso"
within 30 check_field_is '#FF0000' || fail "the check field did not turn red (pixel $(pixel 640 360))"
echo "a wrong digest listed: check field is red"
import -window "$wid" "$outdir/e2e-checksum-red.png" 2>/dev/null && echo "screenshot: $outdir/e2e-checksum-red.png"

# 3. A drag from another client. The source window lies at the screen's top left, clear of the main window.
"$dragsource" "$work/other/dropped.bin" >"$work/dragsource.log" 2>&1 &
started
source_pid=$!
source_wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^drag source$' | head -n1)
[ -n "$source_wid" ] || fail "the drag source did not appear"
source_log_has() { grep -q "$1" "$work/dragsource.log"; }

xdotool mousemove --sync --window "$source_wid" 60 60
xdotool mousedown 1
within 10 source_log_has 'drag started' || fail "the drag did not start: $(cat "$work/dragsource.log")"
# Onto the first file's path field, in a few steps so each reaches the window as a move of the drag.
# The rows are framed (the frame's left edge lies 3 pixels left of the labels at x=8) once the window
# has answered that it takes the drop there.
first_rows_framed() { [ "$(pixel 6 220)" = '#1E64DC' ]; }
for step in 1 2 3; do
    xdotool mousemove --sync $((X + 300 * step / 4)) $((Y + 200 * step / 4))
done
# Each look moves the pointer by a pixel, so the window is asked again where the drop would go.
nudge=0
framed_after_a_move() {
    nudge=$((1 - nudge))
    xdotool mousemove --sync $((X + 300 + nudge)) $((Y + 200))
    first_rows_framed
}
within 10 framed_after_a_move || fail "the first file's rows were not framed during the drag (pixel $(pixel 6 220))"
echo "the first file's rows are framed during the drag"
import -window root "$outdir/e2e-checksum-dragging.png" 2>/dev/null &&
    echo "screenshot: $outdir/e2e-checksum-dragging.png"
xdotool mouseup 1
within 10 source_log_has 'drag ended: copied' || fail "the drop was not taken: $(cat "$work/dragsource.log")"
within 10 eval '! first_rows_framed' || fail "the frame stayed after the drop"

# The dropped file's digest: copy it with the first copy button (672,224 25x33) and read the X clipboard.
clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
copy_first_digest_is() {
    xdotool mousemove --sync --window "$wid" 684 240
    xdotool mousemove --window "$wid" 685 241 click 1
    clipboard_is "$1"
}
within 30 copy_first_digest_is "$dropped_digest" ||
    fail "the X clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)', expected '$dropped_digest'"
echo "the drop shows the dropped file's digest $dropped_digest"
import -window "$wid" "$outdir/e2e-checksum-dropped.png" 2>/dev/null && echo "screenshot: $outdir/e2e-checksum-dropped.png"

# 4. A name that is no valid UTF-8, and beside it the name a lossy decode of it gives.
printf 'the file named by bytes' >"$work/other/"$'\xff\xfe'.bin
printf 'the lookalike' >"$work/other/"$'\xef\xbf\xbd\xef\xbf\xbd'.bin
bytes_digest=$(md5sum <"$work/other/"$'\xff\xfe'.bin | cut -c1-32)
# Starts a drag source for these addresses and presses on it; sets source_pid.
start_drag() {
    [ -z "$source_pid" ] || { kill "$source_pid"; wait "$source_pid" 2>/dev/null; }
    "$dragsource" "$@" >"$work/dragsource.log" 2>&1 &
    started
    source_pid=$!
    source_wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$source_pid" --name '^drag source$' | head -n1)
    [ -n "$source_wid" ] || fail "the drag source did not appear"
    xdotool mousemove --sync --window "$source_wid" 60 60
    xdotool mousedown 1
    within 10 source_log_has 'drag started' || fail "the drag did not start: $(cat "$work/dragsource.log")"
    for step in 1 2 3; do
        xdotool mousemove --sync $((X + 300 * step / 4)) $((Y + 200 * step / 4))
    done
}
start_drag "file://$work/other/%FF%FE.bin"
within 10 framed_after_a_move || fail "the rows were not framed for the name that is no text"
xdotool mouseup 1
within 10 source_log_has 'drag ended: copied' || fail "the name that is no text was refused: $(cat "$work/dragsource.log")"
within 30 eval 'copy_first_digest_is "$bytes_digest"' ||
    fail "the X clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)', expected '$bytes_digest'"
echo "the name that is no text digests its own bytes: $bytes_digest"

# 5. A folder: refused where it is, with the reason on a plate over the rows (its edge dark red), no frame.
start_drag "$work/other"
refusal_said() {
    nudge=$((1 - nudge))
    xdotool mousemove --sync $((X + 300 + nudge)) $((Y + 200))
    import -window root "$work/shot.png" 2>/dev/null &&
        convert "$work/shot.png" -crop "1x60+$((X + 385))+$((Y + 200))" -depth 8 txt:- | grep -qi '#A01E1E'
}
within 10 refusal_said || fail "no reason was shown for the refused folder"
first_rows_framed && fail "the rows were framed for a folder"
echo "a folder is refused, and the hint says why"
import -window root "$outdir/e2e-checksum-refused.png" 2>/dev/null && echo "screenshot: $outdir/e2e-checksum-refused.png"
xdotool mouseup 1
within 10 source_log_has 'drag ended: refused' || fail "the folder was taken: $(cat "$work/dragsource.log")"
within 10 eval '! refusal_said' || fail "the reason stayed after the drag"
copy_first_digest_is "$bytes_digest" || fail "the refused folder changed the first file"

kill -0 "$program_pid" 2>/dev/null || fail "the program is gone"
echo "PASS"

#!/usr/bin/env bash
# End-to-end check that a digest found in a checksum file belongs to its file, in a real X server with an
# empty clipboard. Four downloads are checked one after the other in one window, each dropped onto the
# first file's rows by another X client:
#   A: started on it, with a right A.iso.md5 beside it holding only the digest: green;
#   B: its own MD5SUMS is right: green (not red against A's digest);
#   C: nothing beside it: the field is emptied and neutral (not red against B's digest);
#   D: its own MD5SUMS is wrong: red (never green from B's digest).
# Usage: verdict.sh PROGRAM DRAGSOURCE [OUTDIR]   (OUTDIR receives e2e-verdict-*.png)
set -uo pipefail

program=$1
dragsource=$2
outdir=${3:-.}
test_name=verdict
. "$(dirname "$0")/xsession.sh"
require_tools xclip xdotool import convert md5sum
start_xvfb

for name in A B C D; do
    mkdir -p "$work/$name"
    head -c $((100000 + RANDOM)) /dev/urandom >"$work/$name/$name.iso"
done
digest_of() { md5sum <"$work/$1/$1.iso" | cut -c1-32; }
printf '%s\r\n' "$(digest_of A | tr a-f A-F)" >"$work/A/A.iso.md5"
printf '%s  other.iso\n%s *B.iso\n' 00112233445566778899aabbccddeeff "$(digest_of B)" >"$work/B/MD5SUMS"
printf '%s  D.iso\n' ffeeddccbbaa99887766554433221100 >"$work/D/MD5SUMS"
[ -z "$(xclip -o -selection clipboard 2>/dev/null)" ] || fail "the new X server's clipboard is not empty"

start_program '^Ferrow-MD5' "$work/A/A.iso"

# The check field (88,344 577x33): a point right of the text, inside the border.
check_field_is() { [ "$(pixel 640 360)" = "$1" ]; }
check_field_is_neither() { local p; p=$(pixel 640 360); [ "$p" != '#00FF00' ] && [ "$p" != '#FF0000' ]; }
# The first digest, read through the first copy button (672,224 25x33) and the X clipboard.
first_digest_is() {
    xdotool mousemove --sync --window "$wid" 684 240
    xdotool mousemove --window "$wid" 685 241 click 1
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}

# Drags a file from another client onto the first file's rows, and waits for its digest to be shown.
drop_first_file() {
    local name=$1
    "$dragsource" "$work/$name/$name.iso" >"$work/dragsource-$name.log" 2>&1 &
    started
    local source_pid=$!
    local source_wid
    source_wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$source_pid" --name '^drag source$' | head -n1)
    [ -n "$source_wid" ] || fail "the drag source did not appear"
    xdotool mousemove --sync --window "$source_wid" 60 60
    xdotool mousedown 1
    within 10 grep -q 'drag started' "$work/dragsource-$name.log" || fail "the drag of $name did not start"
    for step in 1 2 3 4; do
        xdotool mousemove --sync $((X + 300 * step / 4)) $((Y + 200 * step / 4))
        sleep 0.1
    done
    xdotool mousemove --sync $((X + 301)) $((Y + 200))
    sleep 0.2
    xdotool mouseup 1
    within 10 grep -q 'drag ended: copied' "$work/dragsource-$name.log" ||
        fail "the drop of $name was not taken: $(cat "$work/dragsource-$name.log")"
    kill "$source_pid" 2>/dev/null
    within 30 first_digest_is "$(digest_of "$name")" || fail "the first digest is not $name's"
    # The copy put the digest on the clipboard; the check field is not filled from it.
}

within 30 check_field_is '#00FF00' || fail "A: the check field did not turn green (pixel $(pixel 640 360))"
echo "A with a right A.iso.md5: green"

drop_first_file B
within 30 check_field_is '#00FF00' || fail "B: the check field did not turn green (pixel $(pixel 640 360))"
echo "B with a right MD5SUMS: green"
import -window "$wid" "$outdir/e2e-verdict-B.png" 2>/dev/null && echo "screenshot: $outdir/e2e-verdict-B.png"

drop_first_file C
within 30 check_field_is_neither || fail "C: the check field is coloured (pixel $(pixel 640 360))"
sleep 1
check_field_is_neither || fail "C: the check field turned coloured (pixel $(pixel 640 360))"
echo "C with nothing beside it: neither green nor red"
import -window "$wid" "$outdir/e2e-verdict-C.png" 2>/dev/null && echo "screenshot: $outdir/e2e-verdict-C.png"

drop_first_file D
within 30 check_field_is '#FF0000' || fail "D: the check field did not turn red (pixel $(pixel 640 360))"
sleep 1
check_field_is '#FF0000' || fail "D: the check field did not stay red (pixel $(pixel 640 360))"
echo "D with a wrong MD5SUMS: red"
import -window "$wid" "$outdir/e2e-verdict-D.png" 2>/dev/null && echo "screenshot: $outdir/e2e-verdict-D.png"

kill -0 "$program_pid" 2>/dev/null || fail "the program is gone"
echo "PASS"

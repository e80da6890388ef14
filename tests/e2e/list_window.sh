#!/usr/bin/env bash
# The window of a checksum list in a real X server, under a window manager:
#   - a screen reader's view of it through AT-SPI (in a private D-Bus session) reads every row's name and
#     result as text; a screenshot with an OK, a failed and a missing entry (e2e-list-window.png);
#   - closed by the person, the program ends; closed while a long file is still being read, too.
# Usage: list_window.sh PROGRAM [OUTDIR]
set -uo pipefail

. "$(dirname "$0")/session_bus.sh" "$@"

program=$1
outdir=${2:-.}
test_name=list-window
here=$(dirname "$0")
. "$here/xsession.sh"
require_tools openbox xprop xdotool import truncate
start_xvfb
start_openbox
start_accessibility_bus

mkdir "$work/release"
printf 'right\n' >"$work/release/good.iso"
printf 'changed\n' >"$work/release/bad.iso"
printf '%s\n' 'aa1fd6a0f7b485ddcb4b2b066acab6ed  good.iso' \
    'aa1fd6a0f7b485ddcb4b2b066acab6ed  bad.iso' \
    'aa1fd6a0f7b485ddcb4b2b066acab6ed  gone.iso' >"$work/release/MD5SUMS"

# The title names the list and its folder, so that two releases' MD5SUMS are told apart.
start_program '^MD5SUMS ' --check "$work/release/MD5SUMS"

"$python" "$here/list_window.py" "MD5SUMS — $work/release" good.iso=OK 'bad.iso=FAILED (differs)' gone.iso=missing ||
    fail "the accessible table"
import -window "$wid" "$outdir/e2e-list-window.png" 2>/dev/null && echo "screenshot: $outdir/e2e-list-window.png"

# Closed with Alt+F4 (the window manager asks the window to close): the program ends, with status 0.
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
close_window() {
    xdotool windowactivate --sync "$1" && xdotool key --clearmodifiers alt+F4
    within 20 program_ended || fail "the program did not end when its list window was closed"
    wait "$program_pid"
    local status=$?
    [ "$status" = 0 ] || fail "the program ended with status $status"
}
close_window "$wid"
echo "closed: the program ended"

# A list whose file takes a long while to read (a large sparse file): closed mid-check, the program ends
# just the same, its check abandoned.
truncate -s 64G "$work/release/large.img"
printf '%s\n' 'aa1fd6a0f7b485ddcb4b2b066acab6ed  large.img' >"$work/release/LARGE.md5"
start_program '^LARGE\.md5 ' --check "$work/release/LARGE.md5"
sleep 1
close_window "$wid"
echo "closed mid-check: the program ended"
echo "PASS"

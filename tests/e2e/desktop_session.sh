#!/usr/bin/env bash
# End-to-end check of a start as on a desktop: a window manager (openbox), a compositing manager
# (xcompmgr: the shadow strips are made), a session bus and a runtime folder of the user's own:
#   - the program says nothing on stderr, at start and through the keyboard session below;
#   - Alt+B opens the file dialog, Alt+O the second one (Compare is enabled once the file given on the
#     command line is digested), Escape cancels each; a file typed and chosen with Enter is taken once
#     (the key's release does not open the dialog again) and its folder is kept in the settings;
#   - the products window opens from its link and Escape closes it;
#   - Alt+X ends the program.
# Usage: desktop_session.sh PROGRAM [OUTDIR]   (OUTDIR receives a screenshot if the check fails)
set -uo pipefail

. "$(dirname "$0")/session_bus.sh" "$@"

program=$1
outdir=${2:-.}
test_name=desktop-session
. "$(dirname "$0")/xsession.sh"
require_tools openbox xcompmgr xdotool xprop xclip md5sum
start_xvfb

# A user of its own: home, settings and runtime folder, nothing of the machine's.
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_openbox
xcompmgr >"$work/xcompmgr.log" 2>&1 &
started
within 20 xdotool search --name '^xcompmgr$' >/dev/null || fail "xcompmgr did not start"

mkdir "$work/files"
head -c 100000 /dev/urandom >"$work/files/sample.bin"
digest=$(md5sum <"$work/files/sample.bin" | cut -c1-32)
"$program" "$work/files/sample.bin" >"$work/program.log" 2>"$work/stderr.log" &
started
program_pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ferrow-MD5 Check Utility  v' | head -n1)
[ -n "$main" ] || fail "the main window did not appear"

# Started and digested: the first copy button puts the digest on the X clipboard.
xdotool windowactivate --sync "$main"
xdotool mousemove --sync --window "$main" 684 240
clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
copied() {
    xdotool click 1
    within 2 clipboard_is "$digest"
}
within 20 copied || fail "the digest did not reach the clipboard ($(xclip -o -selection clipboard 2>&1))"
quiet() {
    [ ! -s "$work/stderr.log" ] || fail "the program wrote on stderr $1: $(cat "$work/stderr.log")"
}
quiet "at start"
echo "start: nothing on stderr"

# The keyboard: each caption's underlined letter with Alt.
shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
for key in b o; do
    title='^Open File$'
    [ "$key" = o ] && title='^Open File to verify$'
    xdotool windowactivate --sync "$main"
    xdotool key "alt+$key"
    within 20 shown "$title" || fail "Alt+${key^^} did not open the dialog '$title'"
    xdotool key Escape
    within 20 eval '! shown "$title"' || fail "Escape did not close the dialog '$title'"
    echo "Alt+${key^^} opened '$title'"
done

# A file chosen with Enter: the dialog closes on the key's press and its release, which comes to the
# focused Browse button, must not open it again. The chosen file's folder is kept for the next run.
xdotool windowactivate --sync "$main"
xdotool key alt+b
within 20 shown '^Open File$' || fail "Alt+B did not open the dialog again"
xdotool type --delay 10 "$work/files/sample.bin"
xdotool key Return
within 20 eval '! shown "^Open File$"' || fail "Enter did not choose the file"
sleep 1
! shown '^Open File$' || fail "the Enter key's release opened the dialog again"
grep -qF "lastFolder=@ByteArray($work/files)" "$XDG_CONFIG_HOME"/*/*.conf 2>/dev/null ||
    fail "the chosen file's folder was not kept: $(cat "$XDG_CONFIG_HOME"/*/*.conf 2>&1)"
echo "a file chosen with Enter; its folder kept"

# The products window from its link (Products, 600,16 at design size), closed by Escape.
xdotool mousemove --sync --window "$main" 612 25
xdotool mousemove --window "$main" 613 26 click 1
within 20 shown '^About Other Brellis LLC Products$' || fail "the products window did not open"
xdotool key Escape
within 20 eval '! shown "^About Other Brellis LLC Products$"' || fail "Escape did not close the products window"
echo "the products window closed with Escape"

xdotool windowactivate --sync "$main"
xdotool key alt+x
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
within 20 program_ended || fail "Alt+X did not end the program"
wait "$program_pid"
status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
quiet "during the session"
echo "PASS"

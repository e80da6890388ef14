#!/usr/bin/env bash
# The window of a checksum list in a real X server: a screen reader's view of it through AT-SPI (in a
# private D-Bus session) reads every row's name and result as text, and a screenshot with an OK, a
# failed and a missing entry (e2e-list-window.png).
# Usage: list_window.sh PROGRAM [OUTDIR]
set -uo pipefail

if [ -z "${FERROW_PRIVATE_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is not installed"; exit 1; }
    FERROW_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

program=$1
outdir=${2:-.}
test_name=list-window
here=$(dirname "$0")
. "$here/xsession.sh"
require_tools xdotool import
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "at-spi2-core is not installed"
start_xvfb
"$launcher" --launch-immediately >"$work/a11y-bus.log" 2>&1 &
started
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0

mkdir "$work/release"
printf 'right\n' >"$work/release/good.iso"
printf 'changed\n' >"$work/release/bad.iso"
printf '%s\n' 'aa1fd6a0f7b485ddcb4b2b066acab6ed  good.iso' \
    'aa1fd6a0f7b485ddcb4b2b066acab6ed  bad.iso' \
    'aa1fd6a0f7b485ddcb4b2b066acab6ed  gone.iso' >"$work/release/MD5SUMS"

"$program" --check "$work/release/MD5SUMS" >"$work/program.log" 2>&1 &
started
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^MD5SUMS$' | head -n1)
[ -n "$wid" ] || fail "the list window did not appear"

"$python" "$here/list_window.py" MD5SUMS good.iso=OK 'bad.iso=FAILED (differs)' gone.iso=missing ||
    fail "the accessible table"
import -window "$wid" "$outdir/e2e-list-window.png" 2>/dev/null && echo "screenshot: $outdir/e2e-list-window.png"
echo "PASS"

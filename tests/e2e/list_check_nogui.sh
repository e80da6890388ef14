#!/usr/bin/env bash
# The program on the command line without a display: `--check LIST --no-gui` prints md5sum -c's lines
# (recorded from coreutils 9.1) and its exit status, from another folder than the list's; --version,
# --help and a usage error answer without a display too.
# Usage: list_check_nogui.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
# No display at all: an application object would fail to start.
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

mkdir "$work/tree"
cd "$work/tree" || exit 1
printf 'right\n' >right.txt
printf 'right\n' >'right with blank.txt'
printf 'wrong\nmore\n' >wrong.txt
printf 'right\n' >$'right line\nbreak.txt'
mkdir unreadable.txt
printf '%s\n' 'aa1fd6a0f7b485ddcb4b2b066acab6ed  right.txt' \
    'aa1fd6a0f7b485ddcb4b2b066acab6ed  right with blank.txt' \
    '\aa1fd6a0f7b485ddcb4b2b066acab6ed  right line\nbreak.txt' \
    '0f7220a0df94ad88e497ae2fa6c56cdd  wrong.txt' \
    '676513fde5797c3785164942c97dfec1  missing.txt' \
    'd41d8cd98f00b204e9800998ecf8427e  unreadable.txt' >MD5SUMS
cd / || exit 1

"$program" --check "$work/tree/MD5SUMS" --no-gui >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "exit status $status, expected 1; stderr: $(cat "$work/err")"
expected='right.txt: OK
right with blank.txt: OK
\right line\nbreak.txt: OK
wrong.txt: FAILED
missing.txt: FAILED open or read
unreadable.txt: FAILED open or read'
[ "$(cat "$work/out")" = "$expected" ] || fail "stdout: $(cat "$work/out")"
grep -qx 'ferrow-md5: WARNING: 1 computed checksum did NOT match' "$work/err" || fail "stderr: $(cat "$work/err")"

# Only the right entries: status 0.
head -n 3 "$work/tree/MD5SUMS" >"$work/tree/right.md5"
"$program" --check "$work/tree/right.md5" --no-gui >"$work/out" 2>"$work/err" || fail "status $? for a list of right files"
[ -s "$work/err" ] && fail "warnings for a list of right files: $(cat "$work/err")"

[ "$("$program" --version)" = "ferrow-md5 1.0.7" ] || fail "--version prints $("$program" --version)"
"$program" --help | grep -q -- '--check LIST' || fail "--help does not show the usage"
"$program" --no-gui >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 2 ] || fail "a usage error exits $status"
[ -s "$work/out" ] && fail "a usage error printed on stdout"
grep -q '^Usage: ferrow-md5' "$work/err" || fail "a usage error without the usage: $(cat "$work/err")"
echo PASS

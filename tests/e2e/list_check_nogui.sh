#!/usr/bin/env bash
# The program on the command line without a display: `--check LIST --no-gui` prints md5sum -c's lines
# (recorded from coreutils 9.1) and its exit status, from another folder than the list's; --version,
# --help and a usage error answer without a display too. A command that needs a window says it cannot
# open one and exits 2; on the offscreen platform the window opens, and a path it cannot read is named.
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

# md5sum's own habits: -c, and --status with nothing on either stream.
"$program" -c "$work/tree/right.md5" --status >"$work/out" 2>"$work/err" || fail "-c --status: status $?"
[ -s "$work/out" ] || [ -s "$work/err" ] && fail "-c --status printed: $(cat "$work/out" "$work/err")"
"$program" -c "$work/tree/MD5SUMS" --quiet >"$work/out" 2>"$work/err"
[ "$?" = 1 ] || fail "-c --quiet on a failing list: status $?"
grep -q ': OK$' "$work/out" && fail "--quiet printed an OK line: $(cat "$work/out")"

# A window, with no display to open it on: one line, status 2, never Qt's abort.
no_window() { # LINE COMMAND...
    local line=$1
    shift
    "$@" >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" = 2 ] || fail "$*: exit status $status, expected 2; stderr: $(cat "$work/err")"
    [ -s "$work/out" ] && fail "$*: stdout: $(cat "$work/out")"
    [ "$(cat "$work/err")" = "ferrow-md5: cannot open a window: no display; $line" ] || fail "$*: stderr: $(cat "$work/err")"
}
for_lists='use --no-gui for a report on the terminal'
for_file='use --check LIST --no-gui for a report on the terminal'
no_window "$for_lists" "$program" --check "$work/tree/MD5SUMS"
no_window "$for_file" "$program" "$work/tree/right.txt"
no_window "$for_file" "$program"
# A display named, with no server behind it, whichever platform Qt would pick.
no_window "$for_lists" env DISPLAY=:87 "$program" -c "$work/tree/MD5SUMS"
no_window "$for_file" env -u QT_QPA_PLATFORM DISPLAY=:87 "$program" "$work/tree/right.txt"

# The offscreen platform needs no display: the window opens (and runs until it is stopped); a start-up path
# it cannot read is named on stderr, the window still opening on it.
opens_offscreen() { # LINE ARGUMENT...   (LINE: what stderr says of a path, or nothing)
    local line=$1
    shift
    QT_QPA_PLATFORM=offscreen timeout 4 "$program" "$@" >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" = 124 ] || fail "offscreen on $*: exit status $status, expected the window to stay; stderr: $(cat "$work/err")"
    if [ -n "$line" ]; then
        grep -qxF "ferrow-md5: $line" "$work/err" || fail "offscreen on $*: stderr: $(cat "$work/err")"
    else
        grep -q "^ferrow-md5: " "$work/err" && fail "offscreen on $*: stderr: $(cat "$work/err")"
    fi
}
opens_offscreen '' "$work/tree/right.txt"
opens_offscreen "$work/tree/missing.txt: No such file or directory" "$work/tree/missing.txt"
opens_offscreen "$work/tree: Is a directory" "$work/tree"
# A list's window, the same.
opens_offscreen "$work/tree/gone.md5: No such file or directory" -c "$work/tree/right.md5" "$work/tree/gone.md5"
echo PASS

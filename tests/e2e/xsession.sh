# Shared by the end-to-end scripts: sourced, never run. Gives a work folder, a cleanup that ends every
# process started through `started`, fail/within helpers, a private Xvfb, the program started and its
# window found, and a pixel reader.
# The sourcing script sets `outdir` and `test_name` (used for the failure screenshot) first.

work=$(mktemp -d)
# The program's settings go to the test's own folder, never the user's.
export XDG_CONFIG_HOME=$work/config
# A signed checksum list is checked against the test's keyring (none, unless the test makes one), never
# the user's own.
export GNUPGHOME=$work/gnupg
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
# A test stopped from outside (Ctrl+C, a timeout) still ends the X server and the program.
trap 'exit 1' INT TERM HUP

# Records the last background process so cleanup ends it.
started() { pids+=("$!"); }

fail() {
    echo "FAIL: $*"
    [ -n "${DISPLAY:-}" ] && import -window root "$outdir/e2e-$test_name-failure.png" 2>/dev/null &&
        echo "screenshot: $outdir/e2e-$test_name-failure.png"
    [ -f "$work/program.log" ] && sed 's/^/program: /' "$work/program.log"
    exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
within() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS >= end)) && return 1
        sleep 0.2
    done
}

# Exits with the skip code when Xvfb is missing, and fails when another needed tool is.
require_tools() {
    command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 77; }
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
    done
}

# Starts a private X server on a free display chosen by the server itself, and exports DISPLAY.
# -noreset: the server must not reset when its last client leaves, or a client starting just then
# fails with "could not connect to display".
# XVFB_SCREEN sets the screen's size (default 1280x800x24).
start_xvfb() {
    Xvfb -displayfd 9 -noreset -screen 0 "${XVFB_SCREEN:-1280x800x24}" -nolisten tcp 9>"$work/display" 2>"$work/xvfb.log" &
    started
    within 20 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/display")"
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    echo "display $DISPLAY"
}

# The colour of one screen pixel at root coordinates, as "#RRGGBB".
root_pixel() {
    import -window root "$work/shot.png" 2>/dev/null &&
        convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -n1
}

# Starts $program with the arguments given, its output in program.log, and waits for its window whose
# title matches TITLE (a regular expression); sets program_pid, wid and the window's X and Y. Ended by
# cleanup.
start_program() { # TITLE ARGUMENT...
    local title=$1
    shift
    "$program" "$@" >"$work/program.log" 2>&1 &
    started
    program_pid=$!
    # xdotool gives up with BadWindow when a window it is looking at goes meanwhile (one of a program
    # ended just before): look again until the time is up.
    local deadline=$((SECONDS + 20))
    wid=
    while [ -z "$wid" ] && [ "$SECONDS" -lt "$deadline" ]; do
        wid=$(timeout $((deadline - SECONDS)) xdotool search --sync --onlyvisible --pid "$program_pid" --name "$title" \
            2>/dev/null | head -n1)
        [ -n "$wid" ] || sleep 0.2
    done
    [ -n "$wid" ] || fail "no window $title appeared for $*"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
}

# The colour of one screen pixel at coordinates in the window at X, Y (start_program sets them), as "#RRGGBB".
pixel() { root_pixel $((X + $1)) $((Y + $2)); }

# The accessibility bus in the session bus (see session_bus.sh), with the program's accessibility on, as a
# screen reader has it; sets python to the system's Python, the one with the AT-SPI bindings, whatever
# python3 comes first on PATH. Ended by cleanup.
start_accessibility_bus() {
    python=/usr/bin/python3
    "$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
    local launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$launcher" ] || fail "at-spi2-core is not installed"
    "$launcher" --launch-immediately >"$work/a11y-bus.log" 2>&1 &
    started
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
}

# The window manager (openbox) with its default configuration, never the user's: its home is the test's.
start_openbox() {
    mkdir -p "$work/home"
    HOME=$work/home openbox --sm-disable >"$work/openbox.log" 2>&1 &
    started
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    within 20 wm_running || fail "openbox did not start: $(cat "$work/openbox.log")"
}

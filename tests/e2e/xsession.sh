# Shared by the end-to-end scripts: sourced, never run. Gives a work folder, a cleanup that ends every
# process started through `started`, fail/within helpers, a private Xvfb and a pixel reader.
# The sourcing script sets `outdir` and `test_name` (used for the failure screenshot) first.

work=$(mktemp -d)
# The program's settings go to the test's own folder, never the user's.
export XDG_CONFIG_HOME=$work/config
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

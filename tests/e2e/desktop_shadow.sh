#!/usr/bin/env bash
# End-to-end check of the drop shadow on a desktop with a window manager (openbox) and a compositing
# manager (xcompmgr) that stops and starts while the program runs:
#   - the strips are no managed windows: not in the root window's _NET_CLIENT_LIST;
#   - the pointer over a strip pixel is over the window beneath;
#   - a window raised over the main window covers its strips; the main window raised again brings them up;
#   - with the compositing manager gone the strips are gone: their pixels are the window beneath;
#   - with one started again the blue shadow is back within a second;
#   - the shadow goes with the minimised main window and comes back with it;
#   - both windows are centred on the screen by their frames.
# Usage: desktop_shadow.sh PROGRAM [OUTDIR]   (OUTDIR receives e2e-desktop-shadow-*.png)
set -uo pipefail

program=$1
outdir=${2:-.}
test_name=desktop-shadow
. "$(dirname "$0")/xsession.sh"
require_tools openbox xcompmgr xdotool xprop xwininfo import convert python3
start_xvfb

shot() { import -window root "$outdir/e2e-desktop-shadow-$1.png" 2>/dev/null && echo "screenshot: $outdir/e2e-desktop-shadow-$1.png"; }

start_openbox

# The compositing manager owns _NET_WM_CM_S0 while it runs; its selection window is named after it.
compositor_pid=
start_compositor() {
    xcompmgr >"$work/xcompmgr.log" 2>&1 &
    started
    compositor_pid=$!
}
start_compositor
within 20 xdotool search --name '^xcompmgr$' >/dev/null || fail "xcompmgr did not start"

"$program" >"$work/program.log" 2>&1 &
started
program_pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ferrow-MD5 Check Utility  v1\.0\.7$' | head -n1)
[ -n "$main" ] || fail "the main window did not appear"

# A window's outer frame as "x y width height": its client area grown by the frame extents openbox gives.
frame_of() {
    local x y w h left right top bottom
    x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')
    h=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ,)
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
within 20 framed "$main" || fail "openbox did not frame the main window"
read -r fx fy fw fh < <(frame_of "$main")
echo "main window $main, frame $fx,$fy ${fw}x$fh"
# Centred by its frame on the screen (openbox keeps no panel, so the whole screen is free).
read -r sw sh < <(xwininfo -root | sed -n 's/.*Width: *//p; s/.*Height: *//p' | tr '\n' ' ')
centred() { [ "$1" = $(((sw - $3) / 2)) ] && [ "$2" = $(((sh - $4) / 2)) ]; }
centred "$fx" "$fy" "$fw" "$fh" || fail "the main window's frame is at $fx,$fy, not centred on the ${sw}x$sh screen"

# Sample points: the right strip's first column at mid-height, the bottom strip's first row mid-way.
rx=$((fx + fw)) ry=$((fy + fh / 2))
bx=$((fx + fw / 2)) by=$((fy + fh))
# One screen pixel as "#RRGGBB", read without writing a whole screenshot (about twice as fast).
screen_pixel() {
    import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1
}
# A blue shadow pixel: red and green well below blue. Nothing the strips lie over is that blue by itself
# (grey desktop, white or grey window, dark text).
is_blue() {
    local c
    c=$(screen_pixel "$1" "$2")
    local r=$((16#${c:1:2})) g=$((16#${c:3:2})) b=$((16#${c:5:2}))
    ((b - r > 60 && b - g > 60))
}
within 10 is_blue "$rx" "$ry" || fail "no blue shadow right of the main window (pixel $(root_pixel "$rx" "$ry"))"
within 10 is_blue "$bx" "$by" || fail "no blue shadow below the main window (pixel $(root_pixel "$bx" "$by"))"
shot 1-main
echo "the main window casts its blue shadow"

# Strip windows: root children exactly where the strips are.
strip_ids() {
    xwininfo -root -children | awk -v g1="7x$fh+$rx+$((fy + 7))" -v g2="$((fw - 7))x7+$((fx + 7))+$by" \
        '$0 ~ /^ +0x/ { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/ && ($i == g1 || $i == g2)) print $1 }'
}
strips=$(strip_ids)
[ "$(echo "$strips" | grep -c .)" = 2 ] || fail "expected two strip windows, found: $(xwininfo -root -children)"
clients=$(xprop -root _NET_CLIENT_LIST | sed -n 's/.*# *//p' | tr -d ,)
echo "strips: $(echo $strips); managed windows: $clients"
for s in $strips; do
    for c in $clients; do
        [ $((s)) = $((c)) ] && fail "strip $s is a managed window"
    done
done
[ "$(echo $clients | wc -w)" = 1 ] && [ $(($(echo $clients))) = $((main)) ] ||
    fail "the managed windows are $clients, expected the main window $main alone"

# The products window, bigger than the main window and centred like it, opens over it.
xdotool mousemove --sync --window "$main" 620 24 click 1
products=$(timeout 20 xdotool search --sync --onlyvisible --name '^About Other Brellis LLC Products$' | head -n1)
[ -n "$products" ] || fail "the products window did not open"
within 20 framed "$products" || fail "openbox did not frame the products window"
read -r px py pw ph < <(frame_of "$products")
echo "products window $products, frame $px,$py ${pw}x$ph"
centred "$px" "$py" "$pw" "$ph" || fail "the products window's frame is at $px,$py, not centred on the screen"
((px < fx && py < fy && px + pw > rx + 7 && py + ph > by + 7)) || fail "the products window does not cover the main window and its shadow"

# The products window's own pixels where the main window's strips lie, from a picture of it alone.
own_pixel() {
    convert "$work/products.png" -crop "1x1+$(($1 - px))+$(($2 - py))" -depth 8 txt:- |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -n1
}
covered() { [ "$(root_pixel "$rx" "$ry")" = "$(own_pixel "$rx" "$ry")" ] && [ "$(root_pixel "$bx" "$by")" = "$(own_pixel "$bx" "$by")" ]; }
products_frame=$(xwininfo -children -id "$products" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
import -window "$products_frame" "$work/products.png" 2>/dev/null || fail "no picture of the products window"
within 5 covered || fail "a strip of the main window shows over the products window: $(root_pixel "$rx" "$ry") $(root_pixel "$bx" "$by"), window $(own_pixel "$rx" "$ry") $(own_pixel "$bx" "$by")"
shot 2-products-over-main
echo "the products window covers the main window's shadow"

# The main window raised over the products window: its shadow comes up with it, over the products window.
xdotool windowactivate --sync "$main"
within 10 is_blue "$rx" "$ry" || fail "the main window's shadow stayed under the products window (pixel $(root_pixel "$rx" "$ry"))"
within 10 is_blue "$bx" "$by" || fail "the main window's bottom shadow stayed under the products window"
shot 3-main-over-products
echo "raised again, the main window casts its shadow over the products window"

# The pointer over a strip pixel is over the products window beneath it.
xdotool mousemove --sync "$rx" "$ry"
under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
echo "pointer at $rx,$ry is over window $under"
[ $((under)) = $((products)) ] || [ $((under)) = $((products_frame)) ] ||
    fail "the pointer over the strip is over window $under, not the products window $products"

# The products window raised by its title bar: it covers the main window's shadow again.
xdotool mousemove --sync $((px + pw / 2)) $((py + 5)) click 1
within 5 covered || fail "after raising the products window by its title bar a strip shows over it"
xdotool windowactivate --sync "$main"
within 10 is_blue "$rx" "$ry" || fail "the shadow did not come back with the main window"

# The compositing manager dies: no dark bars, the products window shows where the strips were.
kill "$compositor_pid"
wait "$compositor_pid" 2>/dev/null
within 5 covered || fail "with the compositing manager gone the strips still show: $(root_pixel "$rx" "$ry") $(root_pixel "$bx" "$by"), window $(own_pixel "$rx" "$ry") $(own_pixel "$bx" "$by")"
shot 4-no-compositor
echo "without a compositing manager there is no shadow and no dark bar"

# One starts again: the blue shadow is back within a second of its start. A watcher reads the pixel from
# the server every few milliseconds; it is ready before the compositing manager starts.
"$(dirname "$0")/blue_within.py" "$rx" "$ry" 30 >"$work/blue" 2>&1 &
started
watcher=$!
within 30 grep -q ready "$work/blue" || fail "the pixel watcher did not start: $(cat "$work/blue")"
since=$EPOCHREALTIME
start_compositor
wait "$watcher" || fail "the shadow did not come back (pixel $(tail -n1 "$work/blue"))"
back=$(awk -v seen="$(tail -n1 "$work/blue")" -v since="$since" 'BEGIN { printf "%d", (seen - since) * 1000 }')
echo "the shadow was back $back ms after the compositing manager started"
((back <= 1000)) || fail "the shadow took longer than a second to come back"
is_blue "$bx" "$by" || fail "the bottom strip did not come back with the right one"
shot 5-compositor-again
echo "with a compositing manager again, the shadow is back"

# Minimised, the main window takes its shadow with it; restored, the shadow comes back.
xdotool windowminimize --sync "$main"
within 5 covered || fail "the shadow of the minimised main window still shows: $(root_pixel "$rx" "$ry") $(root_pixel "$bx" "$by")"
shot 6-main-minimised
xdotool windowactivate --sync "$main"
within 10 is_blue "$rx" "$ry" || fail "the shadow did not come back with the restored main window"
echo "the shadow goes and comes back with the minimised and restored main window"

kill -0 "$program_pid" 2>/dev/null || fail "the program is gone"
echo "PASS"

#!/usr/bin/env bash
# Builds the program if needed (the program alone: the tests wait for ./test.sh) and starts it,
# optionally on a file: ./run.sh [FILE]
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
BUILD_TARGET=ferrow-md5 "$root/scripts/build.sh"
exe="$root/build/app/ferrow-md5"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display found; starting the program in a virtual X server (xvfb-run)" >&2
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$exe" "$@"
fi
exec "$exe" "$@"

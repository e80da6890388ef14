#!/usr/bin/env bash
# Configures and builds into build/ (or the folder in $BUILD_DIR); extra arguments go to cmake's configure step.
# With BUILD_TARGET set it builds only that target (./run.sh: the program alone); otherwise everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
    cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}

#!/usr/bin/env bash
# Builds and runs the whole test suite headless: ./test.sh
# With FERROW_SANITIZE=1 it builds into build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer.
# With FERROW_WERROR=1 every compiler warning is an error (CI builds this way).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
werror=-DFERROW_WERROR=OFF
if [ "${FERROW_WERROR:-0}" = 1 ]; then werror=-DFERROW_WERROR=ON; fi
if [ "${FERROW_SANITIZE:-0}" = 1 ]; then
    export BUILD_DIR="$root/build-asan"
    "$root/scripts/build.sh" -DFERROW_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "$werror"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
    export BUILD_DIR="$root/build"
    "$root/scripts/build.sh" "$werror"
fi
cd "$BUILD_DIR"
ctest --output-on-failure --timeout 600

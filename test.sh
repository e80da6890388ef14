#!/usr/bin/env bash
# Builds and runs the whole test suite headless: ./test.sh
# With FERROW_SANITIZE=1 it builds into build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer.
# With FERROW_TSAN=1 it builds the checksum engine's tests (the CTest label engine: the engine reads files on
# threads of its own) into build-tsan/ with ThreadSanitizer and runs only those.
# With FERROW_WERROR=1 every compiler warning is an error (CI builds this way).
# The tests run side by side, two per processor: most of their time is spent waiting (on timers, X
# servers, gpg), and the few that need the machine or a resource to themselves say so in CMake
# (RUN_SERIAL, RESOURCE_LOCK). FERROW_TEST_JOBS sets another number (1: one after the other).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
jobs=${FERROW_TEST_JOBS:-$(($(nproc) * 2))}
werror=-DFERROW_WERROR=OFF
# The tests are always configured: a build folder whose cache says otherwise would let ctest pass
# having run nothing (and ctest fails when it finds no test).
testing=-DBUILD_TESTING=ON
unset BUILD_TARGET # everything
if [ "${FERROW_WERROR:-0}" = 1 ]; then werror=-DFERROW_WERROR=ON; fi
if [ "${FERROW_TSAN:-0}" = 1 ]; then
    build="$root/build-tsan"
    cmake -S "$root" -B "$build" -G Ninja -DFERROW_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "$werror" "$testing" >/dev/null
    # engine_tests builds the programs of the tests labelled engine.
    cmake --build "$build" --parallel "$(nproc)" --target engine_tests
    cd "$build"
    # die_after_fork=0: the tests run md5sum and a child process while QtTest's watchdog thread runs.
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$root/tests/tsan.supp"
    ctest --output-on-failure --no-tests=error --timeout 900 -j "$jobs" -L '^engine$'
    exit
fi
if [ "${FERROW_SANITIZE:-0}" = 1 ]; then
    export BUILD_DIR="$root/build-asan"
    "$root/scripts/build.sh" -DFERROW_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug "$werror" "$testing"
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
    export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
    export BUILD_DIR="$root/build"
    "$root/scripts/build.sh" "$werror" "$testing"
fi
cd "$BUILD_DIR"
ctest --output-on-failure --no-tests=error --timeout 600 -j "$jobs"

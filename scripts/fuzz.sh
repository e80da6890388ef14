#!/usr/bin/env bash
# Runs the checksum-list fuzzer for a bounded time: scripts/fuzz.sh [SECONDS] (60 when not given).
# Builds it with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) into build-fuzz/, with the
# reader's sources compiled in so the fuzzer sees their coverage, and starts from the seed corpus in
# tests/fuzz/corpus (one file per list format). New inputs it finds go to build-fuzz/corpus, never into
# the repository. Fails when an input crashes, leaks or breaks one of the target's checks; the input is
# then in build-fuzz/ as crash-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
out="$root/build-fuzz"
mkdir -p "$out/corpus"
sources=(
    checksum/engine/Algorithm.cpp checksum/lists/CheckText.cpp checksum/engine/DigestText.cpp checksum/lists/ListNames.cpp
    checksum/lists/ListReader.cpp
    checksum/engine/PosixFileSource.cpp tests/fuzz/list_fuzzer.cpp
)
cd "$root"
# One object per source, compiled side by side and through the compiler cache when there is one (paths
# hashed relative to the clone, as the CMake builds do); then linked.
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
launcher=()
if command -v ccache >/dev/null; then launcher=(env CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 ccache); fi
mkdir -p "$out/obj"
objects=()
pids=()
for source in "${sources[@]}"; do
    object="$out/obj/${source//\//_}.o"
    objects+=("$object")
    "${launcher[@]}" clang++ "${flags[@]}" -I"$root" -c "$source" -o "$object" &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done
clang++ "${flags[@]}" "${objects[@]}" -o "$out/list_fuzzer"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$out"
./list_fuzzer -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 -dict="$root/tests/fuzz/lists.dict" \
    corpus "$root/tests/fuzz/corpus" 2>&1 | tee fuzz.log | grep -E '^(INFO: Seed|#[0-9]+ +DONE|Done|stat::|==[0-9]+==ERROR|SUMMARY)' || true
grep -q '^Done [0-9]* runs' fuzz.log || { tail -40 fuzz.log; exit 1; }

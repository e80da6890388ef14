#!/usr/bin/env bash
# Times `ferrow-md5 --create DIR --algorithm md5 --no-gui > LIST` against `md5sum DIR/* > LIST` on files in
# the page cache, the two in turn, and prints each pair's wall-clock seconds, their ratio, and the median
# ratio. Run it pinned to the cores it may use: taskset -c 2,3 bench/list_make_bench.sh PROGRAM
# Usage: list_make_bench.sh PROGRAM [PAIRS (default 9)] [FILES (default 1000)] [KIB (default 512)]
set -euo pipefail
program=$1
pairs=${2:-9}
files=${3:-1000}
kib=${4:-512}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/DIR"
for i in $(seq -w 1 "$files"); do head -c $((kib * 1024)) /dev/urandom >"$work/DIR/f$i"; done
cd "$work"
cat DIR/* >/dev/null # into the page cache

seconds() { # the wall-clock seconds of a shell command
    local start end
    start=$(date +%s%N)
    sh -c "$1"
    end=$(date +%s%N)
    printf '%.4f\n' "$(echo "scale=4; ($end - $start) / 1000000000" | bc)"
}
ours="'$program' --create DIR --algorithm md5 --no-gui >LIST.ours"
theirs='md5sum DIR/* >LIST.md5sum'
seconds "$ours" >/dev/null # a warm-up of each
seconds "$theirs" >/dev/null
cmp -s LIST.ours LIST.md5sum || {
    echo "the lists differ" >&2
    exit 1
}
ratios=()
printf '%-6s %10s %10s %8s\n' pair ours md5sum ratio
for pair in $(seq 1 "$pairs"); do
    a=$(seconds "$ours")
    b=$(seconds "$theirs")
    r=$(printf '%.4f' "$(echo "scale=4; $a / $b" | bc)")
    ratios+=("$r")
    printf '%-6s %10s %10s %8s\n' "$pair" "$a" "$b" "$r"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | sed -n "$(((pairs + 1) / 2))p")
echo "median ratio (ours / md5sum): $median"

#!/usr/bin/env bash
# Making a checksum list on the command line (`--create ... --no-gui`): for a tree of awkward names, every
# algorithm's list in each format is read back by coreutils' own checker and by our --check, every file OK.
# A dangling or looping link is left out with its reason and exit status 1; a list redirected into the folder walked
# does not name itself; a list that is there is replaced only with --force; a kill leaves no list.
# Usage: list_make_nogui.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

tree=$work/tree
mkdir -p "$tree/sub dir/deeper" "$tree/empty folder"
cd "$tree" || exit 1
printf 'blanks' >'a b  c'
printf 'backslash' >'back\slash'
printf 'line feed' >$'line\nfeed'
printf 'carriage return' >$'carriage\rreturn'
printf 'not utf-8' >$'caf\xe9'
printf 'dash' >'-leading dash'
printf 'blank at end' >'ends in blank '
printf 'tab at end' >$'ends in tab\t'
: >'empty file'
printf 'deep' >'sub dir/deeper/x'
printf 'sub' >'./sub dir/y'
ln -s 'link loop' 'link loop'
ln -s nowhere 'dangling link'
ln -s 'sub dir/y' 'link to y'
ln -s 'sub dir' 'link to folder'
files=12 # what a list of the tree names: the link to a file, not the loop, the dangling link nor the link to a folder

# Each algorithm, GNU lines and tags, the list beside the tree and inside it.
for algorithm in md5 sha1 sha224 sha256 sha384 sha512; do
    for format in gnu tag; do
        flag=()
        [ "$format" = tag ] && flag=(--tag)
        list=$work/LIST.$algorithm.$format
        (cd "$tree" && "$program" --create . --algorithm "$algorithm" "${flag[@]}" --no-gui >"$list" 2>"$work/err")
        status=$?
        [ "$status" = 1 ] || fail "$algorithm $format: exit status $status, expected 1 (the loop)"
        grep -qx 'ferrow-md5: link loop: Too many levels of symbolic links' "$work/err" ||
            fail "$algorithm $format: the loop is not named: $(cat "$work/err")"
        grep -qx 'ferrow-md5: dangling link: No such file or directory' "$work/err" ||
            fail "$algorithm $format: the dangling link is not named: $(cat "$work/err")"
        lines=$(wc -l <"$list")
        [ "$lines" = "$files" ] || fail "$algorithm $format: $lines lines, expected $files: $(cat -A "$list")"
        # coreutils reads each format with the checker of its algorithm.
        (cd "$tree" && "${algorithm}sum" -c --strict --quiet "$list") ||
            fail "$algorithm $format: ${algorithm}sum -c: $(cat -A "$list")"
        # Ours, from the list's own folder: names are relative to the current folder where it was made.
        cp "$list" "$tree/CHECKLIST"
        "$program" --check "$tree/CHECKLIST" --no-gui >"$work/out" 2>&1 ||
            fail "$algorithm $format: our check: $(cat "$work/out")"
        ok=$(grep -c ': OK$' "$work/out")
        [ "$ok" = "$files" ] || fail "$algorithm $format: $ok OK of $files: $(cat "$work/out")"
        rm "$tree/CHECKLIST"
    done
done

# The byte order of LC_ALL=C sort, before escaping.
(cd "$tree" && "$program" --create . --no-gui 2>/dev/null) | sed 's/^\\//; s/^[0-9a-f]*  //' >"$work/names"
LC_ALL=C sort -c "$work/names" || fail "names not in byte order: $(cat -A "$work/names")"
grep -qx 'sub dir/deeper/x' "$work/names" || fail "no subfolder path: $(cat "$work/names")"
grep -q '^\./' "$work/names" && fail "a name starts with ./"

# Standard output redirected into the folder walked: the list does not name itself, nor the lists that
# are there, and names start below the current folder.
(cd "$tree" && "$program" --create . --algorithm sha256 --no-gui >SHA256SUMS 2>/dev/null)
grep -q 'SHA256SUMS' "$tree/SHA256SUMS" && fail "the list names itself: $(cat "$tree/SHA256SUMS")"
(cd "$tree" && "$program" --create . --algorithm md5 --no-gui >MD5SUMS 2>/dev/null)
grep -q 'SUMS' "$tree/MD5SUMS" && fail "MD5SUMS names a list: $(cat "$tree/MD5SUMS")"
(cd "$tree" && sha256sum -c --quiet SHA256SUMS) || fail "the list in the folder does not check"

# --output: names relative to the list's folder; there already, it is replaced only with --force.
out=$work/elsewhere/SHA256SUMS
mkdir "$work/elsewhere"
(cd / && "$program" --create "$tree/sub dir" --output "$out" --no-gui) || fail "--output failed"
grep -q '  \.\./tree/sub dir/deeper/x$' "$out" || fail "not relative to the list's folder: $(cat "$out")"
(cd "$work/elsewhere" && sha256sum -c --quiet SHA256SUMS) || fail "the list elsewhere does not check"
before=$(cat "$out")
"$program" --create "$tree/sub dir" --algorithm md5 --output "$out" --no-gui 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "a list there: exit status $status, expected 1"
grep -q -- '--force replaces it' "$work/err" || fail "a list there is not said: $(cat "$work/err")"
[ "$(cat "$out")" = "$before" ] || fail "a list there was replaced without --force"
printf 'old signature' >"$out.asc"
"$program" --create "$tree/sub dir" --output "$out" --force --no-gui 2>"$work/err" || fail "--force failed"
[ -e "$out.asc" ] && fail "the stale signature is still there"
grep -q 'SHA256SUMS.asc: removed' "$work/err" || fail "the stale signature's removal is not said: $(cat "$work/err")"

# Sidecars, read by coreutils from the file's folder.
mkdir "$work/side" && printf 'one' >"$work/side/one.iso"
"$program" --create "$work/side" --sidecars --no-gui || fail "--sidecars failed"
(cd "$work/side" && sha256sum -c --quiet one.iso.sha256) || fail "the sidecar does not check"

# A kill while the list is made leaves no list.
big=$work/big
mkdir "$big"
# Sparse files: long to hash, nothing on the disk.
for i in $(seq 1 64); do truncate -s 1G "$big/f$i"; done
"$program" --create "$big" --algorithm sha512 --output "$big/SHA512SUMS" --no-gui &
pid=$!
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "64 GiB were hashed in 0.3 s: the kill came too late to test anything"
kill -9 "$pid"
wait "$pid" 2>/dev/null
[ -e "$big/SHA512SUMS" ] && fail "a killed run left a list"
left=$(ls -A "$big" | grep -cv '^f[0-9]*$')
[ "$left" = 0 ] || fail "a killed run left files: $(ls -A "$big")"

# A usage error exits 2.
"$program" --create . --algorithm crc32 --no-gui 2>/dev/null
[ $? = 2 ] || fail "an unknown algorithm does not exit 2"
echo PASS

#!/usr/bin/env bash
# Signed checksum lists on the command line: `--check LIST --no-gui` says on stderr what it found of the
# list's signature, takes only the signed text of a clear-signed list, and exits 1 for a list altered
# after it was signed even when every file is OK. GnuPG works in a home of its own, with a key made here.
# Usage: signed_list_nogui.sh PROGRAM
set -uo pipefail
program=$1
# A short folder: gpg-agent's socket lies in the GnuPG home, and a socket's path has at most 107 bytes.
work=$(mktemp -d /tmp/fg.XXXXXX)
export GNUPGHOME=$work/gnupg
cleanup() {
    gpgconf --kill gpg-agent >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
unset DISPLAY WAYLAND_DISPLAY
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key 'Example Release Key <release@example.org>' ed25519 sign never 2>/dev/null ||
    fail "gpg cannot make a key"
fingerprint=$(gpg --with-colons --list-keys release@example.org 2>/dev/null | awk -F: '$1 == "fpr" {print $10; exit}')

mkdir "$work/tree"
cd "$work/tree" || exit 1
printf 'right\n' >ferrow.iso
printf 'other\n' >other.iso
{
    echo '# release 1.0'
    sha256sum ferrow.iso
} >SHA256SUMS
gpg --batch --quiet --local-user "$fingerprint!" --detach-sign SHA256SUMS 2>/dev/null || fail "gpg cannot sign"
cd / || exit 1

expect() { # STATUS STDOUT STDERR-LINE LIST
    "$program" --check "$4" --no-gui >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" = "$1" ] || fail "$4: exit status $status, expected $1; stderr: $(cat "$work/err")"
    [ "$(cat "$work/out")" = "$2" ] || fail "$4: stdout: $(cat "$work/out")"
    grep -qxF "ferrow-md5: $3" "$work/err" || fail "$4: stderr: $(cat "$work/err")"
}

signed="list signed by Example Release Key <release@example.org> (key ${fingerprint: -16})"
# Detached, good.
expect 0 'ferrow.iso: OK' "$work/tree/SHA256SUMS: $signed" "$work/tree/SHA256SUMS"
# md5sum's --status: nothing on either stream, the signature's line neither; the exit status says it all.
quiet_status() { # STATUS LIST
    "$program" -c "$2" --status >"$work/out" 2>"$work/err"
    local status=$?
    [ "$status" = "$1" ] || fail "--status $2: exit status $status, expected $1"
    [ -s "$work/out" ] && fail "--status $2: stdout: $(cat "$work/out")"
    [ -s "$work/err" ] && fail "--status $2: stderr: $(cat "$work/err")"
}
quiet_status 0 "$work/tree/SHA256SUMS"
# A comment changed after signing: every file is still OK, but the list is not what was signed.
sed -i '1s/1.0/1.1/' "$work/tree/SHA256SUMS"
expect 1 'ferrow.iso: OK' "$work/tree/SHA256SUMS: the list was altered after it was signed" "$work/tree/SHA256SUMS"
quiet_status 1 "$work/tree/SHA256SUMS"

# Clear-signed, with a line naming another file after the signature: that line is no entry.
rm "$work/tree/SHA256SUMS.sig"
sed -i '1s/1.1/1.0/' "$work/tree/SHA256SUMS"
gpg --batch --quiet --local-user "$fingerprint!" --clearsign -o "$work/tree/CHECKSUM" "$work/tree/SHA256SUMS" 2>/dev/null || fail "gpg cannot sign"
(cd "$work/tree" && sha256sum other.iso) >>"$work/tree/CHECKSUM"
expect 0 'ferrow.iso: OK' "$work/tree/CHECKSUM: $signed" "$work/tree/CHECKSUM"
grep -qxF "ferrow-md5: $work/tree/CHECKSUM: 1 line outside the signed text is no part of the list" "$work/err" ||
    fail "no word of the line outside the signed text: $(cat "$work/err")"

# Clear-signed, with an entry in another algorithm than its name gives: the line named is the file's own,
# counted from the armour's first line.
mkdir "$work/md5"
(cd "$work/tree" && echo '# release 1.0' && md5sum ferrow.iso) |
    gpg --batch --quiet --local-user "$fingerprint!" --clearsign -o "$work/md5/SHA256SUMS" 2>/dev/null || fail "gpg cannot sign"
line=$(grep -n ' ferrow.iso$' "$work/md5/SHA256SUMS" | cut -d: -f1)
expect 1 '' "$work/md5/SHA256SUMS: its name says SHA-256, but line $line holds an MD5 digest" "$work/md5/SHA256SUMS"

# The key is not in this home's keyring: said, with the fingerprint to look up; not an error, and worded
# as unsigned, since such a signature vouches for nothing.
export GNUPGHOME=$work/empty
mkdir -m 700 "$GNUPGHOME"
expect 0 'ferrow.iso: OK' "$work/tree/CHECKSUM: unsigned: signed by key $fingerprint, which is not in your keyring" \
    "$work/tree/CHECKSUM"
export GNUPGHOME=$work/gnupg

# An unsigned list: nothing said of a signature, as md5sum -c would say nothing.
"$program" --check "$work/tree/SHA256SUMS" --no-gui >"$work/out" 2>"$work/err" || fail "unsigned list: status $?"
[ -s "$work/err" ] && fail "unsigned list: stderr: $(cat "$work/err")"
echo PASS

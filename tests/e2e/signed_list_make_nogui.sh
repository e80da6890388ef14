#!/usr/bin/env bash
# Signing the list made on the command line (`--create ... --sign[=detached] --no-gui`): clear-signed and detached
# lists that gpg verifies, that sha256sum -c reads, and that our own --check shows as signed with every file OK;
# the key chosen by --local-user; stale signatures replaced or removed with --force; and when it cannot sign (no
# secret key, or a name ending in a blank for a clear signature), a message, exit status 1 and nothing written.
# GnuPG works in homes of its own, with keys made here without a passphrase.
# Usage: signed_list_make_nogui.sh PROGRAM
set -uo pipefail
program=$1
# A short folder: gpg-agent's socket lies in the GnuPG home, and a socket's path has at most 107 bytes.
work=$(mktemp -d /tmp/fm.XXXXXX)
export GNUPGHOME=$work/gnupg
cleanup() {
    GNUPGHOME=$work/gnupg gpgconf --kill gpg-agent >/dev/null 2>&1
    GNUPGHOME=$work/empty gpgconf --kill gpg-agent >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
unset DISPLAY WAYLAND_DISPLAY
mkdir -m 700 "$GNUPGHOME" "$work/empty"
for who in 'Example Release Key <release@example.org>' 'Other Key <other@example.org>'; do
    gpg --batch --quiet --passphrase '' --quick-gen-key "$who" ed25519 sign never 2>/dev/null ||
        fail "gpg cannot make a key"
done
fpr() { gpg --with-colons --list-keys "$1" 2>/dev/null | awk -F: '$1 == "fpr" {print $10; exit}'; }
release=$(fpr release@example.org)
other=$(fpr other@example.org)
# The default key is the first secret key: the release key.

# Who signed file (a clear-signed list, or the detached signature of list): the fingerprint gpg found valid.
signer() {
    gpg --batch --status-fd 1 --verify "$@" 2>/dev/null | awk '$2 == "VALIDSIG" {print $3}'
}
# Our own check of list: "list signed by" the release key on stderr, every file OK, exit status 0.
ours() {
    local list=$1 what=$2 files=$3
    "$program" --check "$list" --no-gui >"$work/out" 2>"$work/err" || fail "$what: our check: $(cat "$work/out" "$work/err")"
    grep -q ': list signed by Example Release Key <release@example.org>' "$work/err" ||
        fail "$what: our check does not say who signed: $(cat "$work/err")"
    [ "$(grep -c ': OK$' "$work/out")" = "$files" ] || fail "$what: not every file OK: $(cat "$work/out")"
}

mkdir -p "$work/release/sub dir"
cd "$work/release" || exit 1
printf 'iso\n' >'ferrow 1.0.iso'
printf 'notes\n' >'-release notes'
printf 'deep\n' >'sub dir/x.bin'
files=3

# Clear, to the standard output redirected into the folder walked: the signed text, not naming itself.
"$program" --create . --sign --no-gui >SHA256SUMS 2>"$work/err"
status=$?
[ "$status" = 0 ] || fail "clear: exit status $status: $(cat "$work/err")"
grep -qx "ferrow-md5: list signed by $release (Example Release Key <release@example.org>)" "$work/err" ||
    fail "clear: the signer is not said: $(cat "$work/err")"
head -1 SHA256SUMS | grep -qx -- '-----BEGIN PGP SIGNED MESSAGE-----' || fail "clear: not clear-signed: $(cat SHA256SUMS)"
grep -q '  SHA256SUMS$' SHA256SUMS && fail "clear: the list names itself"
[ "$(signer SHA256SUMS)" = "$release" ] || fail "clear: gpg does not verify it: $(gpg --verify SHA256SUMS 2>&1)"
[ "$(sha256sum -c SHA256SUMS 2>/dev/null | grep -c ': OK$')" = "$files" ] || fail "clear: sha256sum -c: $(sha256sum -c SHA256SUMS 2>&1)"
ours SHA256SUMS clear "$files"

# Clear, to a file, with the key chosen; then replaced with --force, its old detached signatures removed.
"$program" --create . --sign --local-user "$other" --output "$work/OTHERSUMS" --no-gui 2>"$work/err" ||
    fail "clear with --local-user: $(cat "$work/err")"
grep -q "list signed by $other (Other Key <other@example.org>)" "$work/err" || fail "--local-user: $(cat "$work/err")"
[ "$(signer "$work/OTHERSUMS")" = "$other" ] || fail "--local-user: gpg found another signer"
printf 'old\n' >"$work/OTHERSUMS.asc"
printf 'old\n' >"$work/OTHERSUMS.sig"
"$program" --create . --sign --output "$work/OTHERSUMS" --no-gui 2>"$work/err" &&
    fail "a list there replaced without --force"
"$program" --create . --sign --force --output "$work/OTHERSUMS" --no-gui 2>"$work/err" || fail "--force: $(cat "$work/err")"
[ -e "$work/OTHERSUMS.asc" ] || [ -e "$work/OTHERSUMS.sig" ] && fail "clear --force: a stale signature left"
[ "$(signer "$work/OTHERSUMS")" = "$release" ] || fail "clear --force: the new list is not signed by the default key"

# Detached: the list and LIST.asc; the list as sha256sum writes it.
rm SHA256SUMS
"$program" --create . --sign=detached --output SHA256SUMS --no-gui 2>"$work/err" || fail "detached: $(cat "$work/err")"
grep -qx "ferrow-md5: list signed by $release (Example Release Key <release@example.org>); its signature is SHA256SUMS.asc" \
    "$work/err" || fail "detached: the signer is not said: $(cat "$work/err")"
[ "$(signer SHA256SUMS.asc SHA256SUMS)" = "$release" ] || fail "detached: gpg does not verify it"
sha256sum -c --strict --quiet SHA256SUMS || fail "detached: sha256sum -c: $(cat SHA256SUMS)"
ours SHA256SUMS detached "$files"
# Replaced with --force: the .asc signs the new list, and a stale .sig goes.
printf 'new\n' >'new file'
files=4
printf 'old\n' >SHA256SUMS.sig
"$program" --create . --sign=detached --force --output SHA256SUMS --no-gui 2>"$work/err" ||
    fail "detached --force: $(cat "$work/err")"
[ -e SHA256SUMS.sig ] && fail "detached --force: the stale .sig is left"
[ "$(signer SHA256SUMS.asc SHA256SUMS)" = "$release" ] || fail "detached --force: the new .asc does not sign the new list"
ours SHA256SUMS 'detached --force' "$files"
ls -A >"$work/names.signed"

# No secret key: the message, exit status 1, nothing written, and what was there kept as it was.
cp SHA256SUMS SHA256SUMS.asc "$work/"
for how in '--sign' '--sign=detached'; do
    GNUPGHOME=$work/empty "$program" --create . $how --force --output SHA256SUMS --no-gui >"$work/out" 2>"$work/err"
    status=$?
    [ "$status" = 1 ] || fail "no key, $how: exit status $status: $(cat "$work/err")"
    grep -qx 'ferrow-md5: no secret key to sign with; no list and no signature were written' "$work/err" ||
        fail "no key, $how: $(cat "$work/err")"
    cmp -s SHA256SUMS "$work/SHA256SUMS" && cmp -s SHA256SUMS.asc "$work/SHA256SUMS.asc" || fail "no key, $how: the list was touched"
    GNUPGHOME=$work/empty "$program" --create . $how --output NEWSUMS --no-gui 2>/dev/null && fail "no key, $how: exit status 0"
    ls -A | cmp -s - "$work/names.signed" || fail "no key, $how: something was written: $(ls -A)"
done
GNUPGHOME=$work/empty "$program" --create . --sign --no-gui >"$work/out" 2>"$work/err" && fail "no key, standard output: exit status 0"
[ -s "$work/out" ] && fail "no key: something went to the standard output"
"$program" --create . --sign --local-user nobody@example.org --output NEWSUMS --no-gui 2>"$work/err" &&
    fail "a key that is not there: exit status 0"
grep -qx 'ferrow-md5: no secret key to sign with for nobody@example.org; no list and no signature were written' "$work/err" ||
    fail "a key that is not there: $(cat "$work/err")"
[ -e NEWSUMS ] && fail "a key that is not there: a list was written"

# A name ending in a blank: a clear signature would not cover it, so it is refused with the way that works.
printf 'blank\n' >'ends in blank '
files=5
"$program" --create . --sign --output BLANKSUMS --no-gui 2>"$work/err"
status=$?
[ "$status" = 1 ] || fail "a trailing blank, clear: exit status $status"
grep -q '("ends in blank ") ends in a blank or a tab, which a clear signature does not cover; no list and no signature were written; --sign=detached signs it$' \
    "$work/err" || fail "a trailing blank, clear: $(cat "$work/err")"
[ -e BLANKSUMS ] && fail "a trailing blank, clear: a list was written"
"$program" --create . --sign=detached --output BLANKSUMS --no-gui 2>"$work/err" || fail "a trailing blank, detached: $(cat "$work/err")"
[ "$(signer BLANKSUMS.asc BLANKSUMS)" = "$release" ] || fail "a trailing blank, detached: gpg does not verify it"
sha256sum -c --strict --quiet BLANKSUMS || fail "a trailing blank, detached: sha256sum -c"
ours BLANKSUMS 'a trailing blank, detached' "$files"

# A detached signature needs a list's file to sit beside.
"$program" --create . --sign=detached --no-gui >/dev/null 2>"$work/err"
status=$?
[ "$status" = 2 ] || fail "detached to the standard output: exit status $status"
grep -q 'sign=detached needs --output' "$work/err" || fail "detached to the standard output: $(cat "$work/err")"
echo "signed lists made, verified and refused as they should be"

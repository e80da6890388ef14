#!/usr/bin/env bash
# Signed checksum lists in the real windows: a SHA256SUMS signed by a key in the user's keyring, beside an
# image, and an altered one. A screen reader (AT-SPI, in a private D-Bus session) reads who signed the
# list, or that it was altered, in the list window's summary and in the main window's verdict when the
# program starts on the image; the summary and the check field are green for the signed list and red for
# the altered one although its digest matches. Folders an attacker prepared beside the publisher's list
# stay red in the main window. Screenshots: e2e-signed-list-*.png.
# Usage: signed_lists.sh PROGRAM [OUTDIR]
set -uo pipefail

. "$(dirname "$0")/session_bus.sh" "$@"

program=$1
outdir=${2:-.}
test_name=signed-lists
here=$(dirname "$0")
. "$here/xsession.sh"
require_tools xdotool import convert gpg gpgconf

# The user's keyring: the test's own home (xsession.sh sets GNUPGHOME; its socket's path stays short:
# $work is in /tmp), whose agent is ended with the test.
trap 'gpgconf --kill gpg-agent >/dev/null 2>&1; cleanup' EXIT
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key 'Example Release Key <release@example.org>' ed25519 sign never 2>/dev/null ||
    fail "gpg cannot make a key"
fingerprint=$(gpg --with-colons --list-keys release@example.org 2>/dev/null | awk -F: '$1 == "fpr" {print $10; exit}')
signed="list signed by Example Release Key <release@example.org> (key ${fingerprint: -16})"

# A release, and a copy whose image was swapped and whose list was made to fit it after signing.
mkdir "$work/release" "$work/swapped"
head -c 300000 /dev/urandom >"$work/release/ferrow-1.0.iso"
(cd "$work/release" && sha256sum ferrow-1.0.iso >SHA256SUMS.txt)
gpg --batch --quiet --local-user "$fingerprint!" --clearsign -o "$work/release/SHA256SUMS" "$work/release/SHA256SUMS.txt" 2>/dev/null ||
    fail "gpg cannot sign"
rm "$work/release/SHA256SUMS.txt"
head -c 300000 /dev/urandom >"$work/swapped/ferrow-1.0.iso"
right=$(sha256sum "$work/release/ferrow-1.0.iso" | cut -c1-64)
swapped=$(sha256sum "$work/swapped/ferrow-1.0.iso" | cut -c1-64)
sed "s/$right/$swapped/" "$work/release/SHA256SUMS" >"$work/swapped/SHA256SUMS"

# Two folders an attacker prepared for their own image beside the publisher's list: an unsigned SHA512SUMS
# made for it (which must not outvote the signed SHA256SUMS), and an MD5SUMS for it with a junk .sign and
# the publisher's detached .asc beside it, bad for this list (which the junk must not hide).
mkdir "$work/outvoted" "$work/junk"
cp "$work/release/SHA256SUMS" "$work/outvoted/SHA256SUMS"
cp "$work/swapped/ferrow-1.0.iso" "$work/outvoted/ferrow-1.0.iso"
(cd "$work/outvoted" && sha512sum ferrow-1.0.iso >SHA512SUMS)
cp "$work/swapped/ferrow-1.0.iso" "$work/junk/ferrow-1.0.iso"
(cd "$work/release" && md5sum ferrow-1.0.iso) >"$work/junk/genuine"
gpg --batch --quiet --local-user "$fingerprint!" --armor --detach-sign -o "$work/junk/MD5SUMS.asc" "$work/junk/genuine" 2>/dev/null ||
    fail "gpg cannot sign"
rm "$work/junk/genuine"
(cd "$work/junk" && md5sum ferrow-1.0.iso >MD5SUMS)
head -c 100 /dev/urandom | base64 | head -c 100 >"$work/junk/MD5SUMS.sign"

start_xvfb
start_accessibility_bus

pixel_is() { [ "$(root_pixel "$1" "$2")" = "$3" ]; } # X Y COLOUR

# Opens the list window of LIST, reads its summary as TEXT / DESCRIPTION and its colour as COLOUR, saves
# a screenshot as NAME, and closes it.
list_window() { # LIST TEXT DESCRIPTION COLOUR NAME
    start_program '^SHA256SUMS ' --check "$1"
    local point
    point=$("$python" "$here/signed_lists.py" SHA256SUMS label "$2" "$3") || fail "$1: $point"
    # The colour comes with the text, but is drawn a moment later.
    # shellcheck disable=SC2086
    within 10 pixel_is $point "$4" || fail "$1: the summary is $(root_pixel $point), not $4"
    import -window "$wid" "$outdir/e2e-signed-list-$5.png" 2>/dev/null && echo "screenshot: $outdir/e2e-signed-list-$5.png"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null
}

list_window "$work/release/SHA256SUMS" "1 OK · $signed" "1 OK · $signed" '#00FF00' window-good
list_window "$work/swapped/SHA256SUMS" "1 OK · the list was altered after it was signed" \
    "1 OK · the list was altered after it was signed" '#FF0000' window-altered

# Starts the main window on IMAGE, reads its verdict as WORDS and the check field's colour as COLOUR, saves
# a screenshot as NAME, and closes it.
main_window() { # IMAGE WORDS COLOUR NAME
    start_program '^Ferrow-MD5' "$1"
    local point
    point=$("$python" "$here/signed_lists.py" Ferrow-MD5 label Verdict "$2" text Clipboard) || fail "$1: $point"
    # shellcheck disable=SC2086
    within 10 pixel_is $point "$3" || fail "$1: the check field is $(root_pixel $point), not $3"
    import -window "$wid" "$outdir/e2e-signed-list-$4.png" 2>/dev/null && echo "screenshot: $outdir/e2e-signed-list-$4.png"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null
}

main_window "$work/release/ferrow-1.0.iso" "SHA-256 · matches · $signed" '#00FF00' main-good
main_window "$work/swapped/ferrow-1.0.iso" "the list was altered after it was signed" '#FF0000' main-altered
main_window "$work/outvoted/ferrow-1.0.iso" "SHA-256 · differs · $signed" '#FF0000' main-outvoted
main_window "$work/junk/ferrow-1.0.iso" "the list was altered after it was signed" '#FF0000' main-junk
echo "PASS"

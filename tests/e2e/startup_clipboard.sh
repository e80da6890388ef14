#!/usr/bin/env bash
# What the clipboard hands the main window at start-up, through the real X clipboard: the program starts on
# an image while the clipboard holds a commit hash, a GnuPG fingerprint as gpg prints it, a sentence, the
# image's MD5 or another MD5, beside no list, a large MD5SUMS or a signed SHA256SUMS. A sentence is not
# taken; a digest known only by its length that is not the image's is set aside (neutral, or the list's
# entry instead); the field's colour is read off the screen all through start-up and is never red. Words
# and the field's text are read through AT-SPI, in a private D-Bus session.
# Usage: startup_clipboard.sh PROGRAM [OUTDIR]   (OUTDIR receives e2e-startup-clipboard-failure.png)
set -uo pipefail

. "$(dirname "$0")/session_bus.sh" "$@"

program=$1
outdir=${2:-.}
test_name=startup-clipboard
here=$(dirname "$0")
. "$here/xsession.sh"
require_tools xclip xdotool xwininfo import convert openbox gpg gpgconf md5sum sha256sum

trap 'gpgconf --kill gpg-agent >/dev/null 2>&1; cleanup' EXIT
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key 'Example Release Key <release@example.org>' ed25519 sign never 2>/dev/null ||
    fail "gpg cannot make a key"
fingerprint=$(gpg --with-colons --list-keys release@example.org 2>/dev/null | awk -F: '$1 == "fpr" {print $10; exit}')
signed="list signed by Example Release Key <release@example.org> (key ${fingerprint: -16})"

# The same image in three folders: alone, with an MD5SUMS, with a signed SHA256SUMS.
image=ferrow-1.0.iso
mkdir "$work/alone" "$work/md5" "$work/signed"
head -c 300000 /dev/urandom >"$work/alone/$image"
cp "$work/alone/$image" "$work/md5/$image"
cp "$work/alone/$image" "$work/signed/$image"
# The MD5SUMS of a whole mirror: the search beside the image takes a while, and the field is watched
# meanwhile. Well inside the search's 5 s even in the sanitizer build on two loaded cores (400,000 lines
# took longer there, and the search then stopped before it had read the list).
(cd "$work/md5" && md5sum "$image" >MD5SUMS)
awk 'BEGIN { for (i = 0; i < 120000; i++) printf "%032x  pool/other-%d.deb\n", i * 2654435761, i }' >>"$work/md5/MD5SUMS"
(cd "$work/signed" && sha256sum "$image" >SHA256SUMS.txt)
gpg --batch --quiet --local-user "$fingerprint!" --clearsign -o "$work/signed/SHA256SUMS" "$work/signed/SHA256SUMS.txt" 2>/dev/null ||
    fail "gpg cannot sign"
rm "$work/signed/SHA256SUMS.txt"
md5=$(md5sum <"$work/alone/$image" | cut -c1-32)
sha256=$(sha256sum <"$work/alone/$image" | cut -c1-64)

# What the clipboard holds. The fingerprint in gpg's groups of four, two blanks in the middle.
commit=$(printf 'tree 0\n' | sha1sum | cut -c1-40)
grouped=$(printf %s "$fingerprint" | sed 's/..../& /g; s/ $//; s/^\(\([^ ]* \)\{5\}\)/\1 /')
sentence='Meeting moved to 3pm, room 4.12 - bring the release notes.'
other=$(printf 'another download' | md5sum | cut -c1-32)

start_xvfb
start_openbox
start_accessibility_bus

green='#00FF00' red='#FF0000' grey='#EFEFEF'
held='the clipboard holds another digest'
note='The clipboard holds another digest.'

put_on_clipboard() { # TEXT
    printf %s "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
    started
    clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
    within 10 clipboard_is "$1" || fail "could not put '$1' on the X clipboard"
}

# The field's point on the screen: FX, FY in the window's client area, wherever the window manager has put
# it (xwininfo's place; under a reparenting window manager xdotool's counts the frame in).
FX=661 FY=373
field_point() {
    local info
    info=$(xwininfo -id "$wid") || return 1
    echo "$(($(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info") + FX))" \
        "$(($(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info") + FY))"
}
# The field's colour read from the screen over and over into samples, until stopped.
sample_field() {
    local x y
    while :; do
        read -r x y <<<"$(field_point)" &&
            import -window root "$work/sample.png" 2>/dev/null &&
            convert "$work/sample.png" -crop "1x1+$x+$y" -depth 8 txt:- |
            grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 >>"$work/samples"
    done
}

pixel_is() { [ "$(root_pixel "$1" "$2")" = "$3" ]; } # X Y COLOUR
sampled_more() { (($(wc -l <"$work/samples") >= $1 + 3)); } # SAMPLES

# Starts the program on the image in FOLDER and waits until the check field holds FIELD, the verdict reads
# VERDICT, the field's tool tip has TIP ("-": says nothing of the clipboard) and its colour is COLOUR; the
# field was never red meanwhile.
row() { # NAME FOLDER FIELD VERDICT TIP COLOUR
    local name=$1 folder=$2 field=$3 verdict=$4 tip=$5 colour=$6
    : >"$work/samples"
    start_program '^Ferrow-MD5' "$work/$folder/$image"
    sample_field &
    started
    local sampler=$!
    local point
    point=$("$python" "$here/startup_clipboard.py" "$field" "$verdict" "$tip") || fail "$name in $folder: $point"
    [ "$point" = "$(field_point)" ] || fail "$name in $folder: the field's corner is at $point, not $(field_point)"
    # shellcheck disable=SC2086
    within 10 pixel_is $point "$colour" || fail "$name in $folder: the field is $(root_pixel $point), not $colour"
    # A few more looks once it has settled.
    local settled
    settled=$(wc -l <"$work/samples")
    within 10 sampled_more "$settled"
    kill "$sampler"
    wait "$sampler" 2>/dev/null
    if grep -qx "$red" "$work/samples"; then
        fail "$name in $folder: the field was red during start-up (colours seen: $(uniq "$work/samples" | tr '\n' ' '))"
    fi
    echo "$name in $folder: '$verdict', $colour; seen $(uniq "$work/samples" | tr '\n' ' ')"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null
}

# What each folder shows when the clipboard's digest is set aside or not taken: nothing of its own
# (alone), or the list's entry.
each_folder() { # NAME ALONE_FIELD ALONE_VERDICT ALONE_COLOUR TIP
    row "$1" alone "$2" "$3" - "$4"
    row "$1" md5 "$md5" "MD5 · matches" "$5" "$green"
    row "$1" signed "$sha256" "SHA-256 · matches · $signed" "$5" "$green"
}

put_on_clipboard "$commit"
each_folder "a commit hash" "$commit" "$held" "$grey" "$note"
put_on_clipboard "$grouped"
each_folder "a fingerprint" "$grouped" "$held" "$grey" "$note"
put_on_clipboard "$sentence"
each_folder "a sentence" "" "" "$grey" -
put_on_clipboard "$other"
each_folder "another digest" "$other" "$held" "$grey" "$note"
put_on_clipboard "$md5"
row "the image's digest" alone "$md5" "MD5 · matches" - "$green"
row "the image's digest" md5 "$md5" "MD5 · matches" - "$green"
# The signed list's entry agrees; the clipboard's MD5 is not the list's, so the signer is named in the
# field's tool tip only.
row "the image's digest" signed "$md5" "MD5 · matches" "SHA256SUMS: $signed" "$green"
echo "PASS"

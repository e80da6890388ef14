#!/usr/bin/env bash
# Installs a build into a staging folder (DESTDIR) and checks what a user would get:
#   - the program alone in bin/, the desktop entry, the icons in the hicolor theme, the AppStream
#     metadata, the Dolphin service menu, the manual page, the copyright file and the changelog, each
#     where GNUInstallDirs and Debian put it;
#   - desktop-file-validate and `appstreamcli validate --no-net` accept the staged files, KDE's rules
#     the service menu, man the manual page;
#   - checksum lists have a MIME type of their own (a kind of text) and an entry that checks them;
#   - the desktop entry is offered for disk images, archives and packages (`gio mime` lists it) and
#     imposed on nothing: no default-application file, and not offered for every binary file;
#   - `cpack -G DEB` packs the same files with Depends from the program's shared libraries, and
#     lintian finds no error or warning in the package;
#   - the staged program starts on a file in a private X server, far from the build tree, shows its
#     window with the caption, digests the file (its copy button puts the digest on the X clipboard),
#     and reads its stored records and pictures without a warning. It is then ended.
# Usage: install_check.sh BUILD_DIR [OUTDIR]   (OUTDIR receives a screenshot if the check fails)
set -uo pipefail

build=$(cd "$1" && pwd)
outdir=${2:-.}
test_name=install
. "$(dirname "$0")/e2e/xsession.sh"
require_tools cmake cpack dpkg-deb desktop-file-validate appstreamcli file readelf xdotool xclip import md5sum \
    lintian man gio update-desktop-database

stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
echo "staged into $stage"

# The desktop id and the version as CMake wrote them into the program's generated header.
header=$build/generated/app/Version.h
app_id=$(sed -n 's/^#define FERROW_APP_ID "\(.*\)"$/\1/p' "$header")
version=$(sed -n 's/^#define FERROW_VERSION "\(.*\)"$/\1/p' "$header")
[ -n "$app_id" ] && [ -n "$version" ] || fail "no desktop id or version in $header"
usr=$stage/usr

# The program, and nothing else, in bin/.
[ "$(ls "$usr/bin")" = ferrow-md5 ] || fail "bin/ holds: $(ls "$usr/bin" | tr '\n' ' ')"
[ -x "$usr/bin/ferrow-md5" ] || fail "bin/ferrow-md5 is not executable"
if readelf -d "$usr/bin/ferrow-md5" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "the installed program looks for libraries in the build tree"
fi

desktop=$usr/share/applications/$app_id.desktop
metainfo=$usr/share/metainfo/$app_id.metainfo.xml
[ -f "$desktop" ] || fail "missing $desktop"
[ -f "$metainfo" ] || fail "missing $metainfo"
for size in 16 32 48 128 256; do
    icon=$usr/share/icons/hicolor/${size}x$size/apps/$app_id.png
    file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "icon $size: $(file "$icon")"
done
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry names another icon"
grep -qx 'Exec=ferrow-md5 %f' "$desktop" || fail "the desktop entry does not start bin/ferrow-md5 on a file"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata does not carry version $version"

desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
echo "desktop-file-validate: ok"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"
echo "appstreamcli validate: ok"

# Offered, not imposed: gio, as a desktop asks it, sees the entry among the applications for what people
# download, and not for every binary file; no file of ours makes it anyone's default. (gio skips an
# entry whose program is not on the PATH.)
mkdir -p "$work/xdg/data" "$work/xdg/config" "$work/xdg/home"
cp -r "$usr/share/applications" "$work/xdg/data/"
update-desktop-database "$work/xdg/data/applications" || fail "update-desktop-database rejects the entry"
offered() {
    PATH=$usr/bin:$PATH XDG_DATA_DIRS=$work/xdg/data:/usr/share XDG_DATA_HOME=$work/xdg/home XDG_CONFIG_HOME=$work/xdg/config \
        XDG_CONFIG_DIRS=$work/xdg/config XDG_CURRENT_DESKTOP= gio mime "$1" 2>/dev/null |
        sed -n '/^Registered applications:/,/^Recommended applications:/p' | grep -qx "[[:space:]]*$app_id.desktop"
}
for type in application/x-cd-image application/zip application/x-xz-compressed-tar application/vnd.debian.binary-package; do
    offered "$type" || fail "gio mime $type does not offer $app_id.desktop"
done
for type in application/octet-stream text/plain; do
    ! offered "$type" || fail "gio mime $type offers $app_id.desktop"
done
if find "$usr" -name '*mimeapps.list' -o -name 'defaults.list' | grep -q .; then
    fail "the install makes the program a default application"
fi
echo "gio mime: offered for disk images, archives and packages, not for every file"

# The Dolphin service menu follows KDE's rules, which desktop-file-validate does not know: a service of
# type Service for MIME types (KDE's all/allfiles: every file) whose actions are groups of their own,
# each with a name and a command that starts the program on the file. Beyond the keys that only KDE
# reads, desktop-file-validate must find nothing.
menu=$usr/share/kio/servicemenus/$app_id.verify.desktop
[ -f "$menu" ] || fail "missing $menu"
key() { sed -n "/^\[$1\]\$/,/^\[/s/^$2=//p" "$menu"; }
[ "$(key 'Desktop Entry' Type)" = Service ] || fail "the service menu is not of type Service"
[ "$(key 'Desktop Entry' MimeType)" = 'all/allfiles;' ] || fail "the service menu is not for every file"
actions=$(key 'Desktop Entry' Actions)
[ -n "$actions" ] || fail "the service menu has no actions"
for action in ${actions//;/ }; do
    [ "$(key "Desktop Action $action" Name)" = 'Verify checksum…' ] || fail "action $action has another name"
    [ "$(key "Desktop Action $action" Exec)" = 'ferrow-md5 %f' ] || fail "action $action does not start ferrow-md5 on the file"
done
desktop-file-validate "$menu" 2>&1 | grep -v -e 'is an invalid MIME type: "all" is an unregistered media type' \
    -e 'but the type is "Service" while this key is only valid for type "Application"' >"$work/menu.log"
[ -s "$work/menu.log" ] && fail "desktop-file-validate: $(cat "$work/menu.log")"
echo "service menu: ok"

# Checksum lists: a MIME type of ours, a text type, recognised by the names publishers give lists; the
# check entry is offered for it and starts the program with --check on every list given.
check=$usr/share/applications/$app_id.Check.desktop
[ -f "$usr/share/mime/packages/$app_id.xml" ] || fail "missing the MIME type for checksum lists"
grep -qx 'Exec=ferrow-md5 --check %F' "$check" || fail "the check entry does not start ferrow-md5 --check on the lists"
desktop-file-validate "$check" || fail "desktop-file-validate rejects $check"
cp -r "$usr/share/mime" "$work/xdg/data/"
update-mime-database "$work/xdg/data/mime" 2>/dev/null || fail "update-mime-database rejects the checksum-list type"
mkdir "$work/lists"
content_type() {
    echo 'd41d8cd98f00b204e9800998ecf8427e  a' >"$work/lists/$1"
    XDG_DATA_DIRS=$work/xdg/data:/usr/share XDG_DATA_HOME=$work/xdg/home gio info -a standard::content-type \
        "$work/lists/$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p'
}
# The names the type's globs are made from (the algorithm table), in any case; "CHECKSUM" in capitals only.
for name in MD5SUMS SHA256SUMS sha512sums md5sum.txt SHA1SUMS.txt a.md5 a.md5sum a.sha1 a.sha256 a.sha512 \
    a.SHA384 a.sha224sum release.CHECKSUM CHECKSUMS; do
    type=$(content_type "$name")
    [ "$type" = text/x-ferrow-checksum-list ] || fail "$name is taken for $type, not a checksum list"
done
# Names only the program reads as lists (a drop, the search beside a file), and names of other files.
for name_type in notes.txt:text/plain checksums.txt:text/plain B2SUMS:text/plain checksum.c:text/x-csrc; do
    name=${name_type%%:*}
    type=$(content_type "$name")
    [ "$type" = "${name_type#*:}" ] || fail "$name is taken for $type"
done
offered_check() {
    PATH=$usr/bin:$PATH XDG_DATA_DIRS=$work/xdg/data:/usr/share XDG_DATA_HOME=$work/xdg/home XDG_CONFIG_HOME=$work/xdg/config \
        XDG_CONFIG_DIRS=$work/xdg/config XDG_CURRENT_DESKTOP= gio mime "$1" 2>/dev/null |
        sed -n '/^Registered applications:/,/^Recommended applications:/p' | grep -qx "[[:space:]]*$app_id.Check.desktop"
}
offered_check text/x-ferrow-checksum-list || fail "gio mime does not offer the check entry for checksum lists"
! offered_check text/plain || fail "the check entry is offered for every text file"
echo "checksum lists: type and check entry ok"

# The manual page: the sections a reader looks for, and no complaint from man.
manpage=$usr/share/man/man1/ferrow-md5.1.gz
[ -f "$manpage" ] || fail "missing $manpage"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES; do
    zcat "$manpage" | grep -qx "\.SH \"\?$section\"\?" || fail "the manual page has no $section section"
done
for option in --check --create --algorithm --sidecars --sign --local-user --no-gui --help --version; do
    MANWIDTH=80 man -l "$manpage" 2>/dev/null | grep -q -- "$option" || fail "the manual page does not describe $option"
done
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$manpage" 2>"$work/man.log" >/dev/null
[ -s "$work/man.log" ] && fail "man warns: $(cat "$work/man.log")"
echo "manual page: ok"

# The copyright file and the changelog, where Debian keeps them; the changelog's first entry is this version.
doc=$usr/share/doc/ferrow-md5
grep -q '^Copyright: .' "$doc/copyright" 2>/dev/null || fail "no copyright in $doc/copyright"
zcat "$doc/changelog.gz" 2>/dev/null | head -n1 | grep -q "^ferrow-md5 ($version) " || fail "the changelog does not start with version $version"

# The Debian package: the same files, with Depends worked out from the program's libraries.
(cd "$build" && cpack -G DEB -B "$work/deb") >"$work/cpack.log" 2>&1 || fail "cpack -G DEB failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/deb/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "$(basename "$deb"): Depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libssl3 libgpgmepp6; do
    [[ "$depends" == *"$lib "* ]] || fail "the package does not depend on $lib"
done
# The signature check runs gpg.
grep -Eq '(^|, )gpg( |,|$)' <<<"$depends" || fail "the package does not depend on gpg"
# Signing asks gpg-agent, whose graphical pinentry the window's user answers.
grep -Eq '(^|, )gpg-agent( |,|$)' <<<"$depends" || fail "the package does not depend on gpg-agent"
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -Fq 'pinentry-qt | pinentry-gnome3' <<<"$recommends" || fail "the package does not recommend a graphical pinentry"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not version $version"
diff <(cd "$stage" && find . -type f | sort) <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort) ||
    fail "the package holds other files than the staged install"
# lintian's errors and warnings; its notes (info) are left to the reader.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(grep -v 'root privileges' "$work/lintian.log")"
echo "lintian: no error or warning"

# The staged program checks a signed list through the checking program installed beside it, far from the
# build tree (a throw-away GnuPG home, short for gpg-agent's socket).
[ -x "$usr/libexec/ferrow-md5/ferrow-md5-verify" ] || fail "the checking program is not installed"
[ -x "$usr/libexec/ferrow-md5/ferrow-md5-sign" ] || fail "the signing program is not installed"
gnupg=$(mktemp -d /tmp/fg-inst.XXXXXX)
mkdir "$work/signed"
printf 'a signed file\n' >"$work/signed/a.txt"
(cd "$work/signed" && md5sum a.txt >MD5SUMS)
GNUPGHOME=$gnupg gpg --batch --quiet --passphrase '' --quick-gen-key 'Install Check <check@example.org>' ed25519 sign never 2>/dev/null &&
    GNUPGHOME=$gnupg gpg --batch --quiet --detach-sign -o "$work/signed/MD5SUMS.sig" "$work/signed/MD5SUMS" ||
    fail "gpg cannot sign"
(cd / && GNUPGHOME=$gnupg "$usr/bin/ferrow-md5" --check "$work/signed/MD5SUMS" --no-gui) >"$work/signed.out" 2>&1 ||
    fail "the staged program did not check the signed list: $(cat "$work/signed.out")"
grep -q 'list signed by Install Check <check@example.org>' "$work/signed.out" ||
    fail "the staged program did not say who signed the list: $(cat "$work/signed.out")"
GNUPGHOME=$gnupg gpgconf --kill all 2>/dev/null || true
rm -rf "$gnupg"
echo "signed list: checked by the installed checking program"

# The staged program on a file, started from another folder so nothing of the build tree is near.
start_xvfb
mkdir "$work/files"
head -c 100000 /dev/urandom >"$work/files/sample.bin"
(cd "$work/files" && exec "$usr/bin/ferrow-md5" sample.bin) >"$work/program.log" 2>&1 &
started
program_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^Ferrow-MD5 Check Utility  v${version//./\\.}\$" | head -n1)
[ -n "$wid" ] || fail "the installed program's window did not appear"
echo "window $wid shows"
# It digested the file it was started on: the first copy button puts the digest on the X clipboard.
digest=$(md5sum <"$work/files/sample.bin" | cut -c1-32)
xdotool mousemove --sync --window "$wid" 684 240
xdotool mousemove --window "$wid" 685 241 click 1
clipboard_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
within 20 clipboard_is "$digest" || fail "the X clipboard holds '$(xclip -o -selection clipboard 2>/dev/null)', expected '$digest'"
echo "copy put $digest on the X clipboard"
kill -0 "$program_pid" 2>/dev/null || fail "the installed program ended by itself"
if grep -E 'cannot read|[Ww]arning|[Ee]rror' "$work/program.log"; then
    fail "the installed program complained"
fi
echo "PASS"

#!/usr/bin/env bash
# Installs a build into a staging folder (DESTDIR) and checks what a user would get:
#   - the program alone in bin/, the desktop entry, the icons in the hicolor theme, the AppStream
#     metadata, each where GNUInstallDirs puts it;
#   - desktop-file-validate and `appstreamcli validate --no-net` accept the staged files;
#   - `cpack -G DEB` packs the same files with Depends from the program's shared libraries;
#   - the staged program starts on a file in a private X server, far from the build tree, shows its
#     window with the caption, digests the file (its copy button puts the digest on the X clipboard),
#     and reads its stored records and pictures without a warning. It is then ended.
# Usage: install_check.sh BUILD_DIR [OUTDIR]   (OUTDIR receives a screenshot if the check fails)
set -uo pipefail

build=$(cd "$1" && pwd)
outdir=${2:-.}
test_name=install
. "$(dirname "$0")/e2e/xsession.sh"
require_tools cmake cpack dpkg-deb desktop-file-validate appstreamcli file readelf xdotool xclip import md5sum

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
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not version $version"
diff <(cd "$stage" && find . -type f | sort) <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort) ||
    fail "the package holds other files than the staged install"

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

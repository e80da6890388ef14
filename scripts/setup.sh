#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the program needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev libssl-dev libicu-dev libxcb1-dev libxcb-shape0-dev libxcb-xfixes0-dev
    libgpgmepp-dev libgpgme-dev libassuan-dev gnupg gpg-agent
    fonts-liberation2 fonts-open-sans
    xvfb xauth xclip xdotool xcompmgr openbox x11-utils imagemagick
    at-spi2-core python3-pyatspi dbus dbus-x11
    desktop-file-utils appstream dpkg-dev file lintian man-db libglib2.0-bin
    clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Installs every system package Wirloom needs to build, run and test (Debian 12, as root).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git python3 locales
    qt6-base-dev qt6-websockets-dev qt6-svg-dev libqt6opengl6-dev
    libgtest-dev libgmock-dev
    librtmidi-dev librtaudio-dev libsdl2-dev
    libavahi-client-dev avahi-daemon avahi-utils dbus
    libplist-dev libplist-utils
    jackd2 libjack-jackd2-dev liblo-tools
    libwebrtc-audio-processing-dev
    fonts-dejavu-core
    libssl-dev unzip zip openssl
    clang-format-14
    qt6-qpa-plugins xvfb xdotool x11-xkb-utils openbox x11-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    echo "jackd2 jackd/tweak_rt_limits boolean false" | debconf-set-selections
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The MCP test drives wirloom-mcp with the official MCP client, which runs on Node.js. Some images
# ship Node.js with its own npm, which Debian's npm package would conflict with: only install both
# when npm is missing.
if ! command -v npm >/dev/null 2>&1; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends nodejs npm
fi

# A French locale lets the tests prove that numbers never follow the process locale.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
    sed -i 's/^# *fr_FR.UTF-8 UTF-8/fr_FR.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
fi

#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Bandwatch need.
# The one package list: the README's commands and CI both use it.
# Quiet and non-interactive; uses sudo when not run as root. Skips apt when all are present.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
    qt6-webengine-dev qt6-webengine-dev-tools
    qt6-charts-dev
    libcpp-httplib-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core fonts-liberation
    qtkeychain-qt6-dev
    # tests against a real session bus and Secret Service keyring
    dbus gnome-keyring
    # fuzz targets (libFuzzer)
    clang libclang-rt-14-dev
    # package checks and the Debian package (cpack runs dpkg-shlibdeps and file)
    desktop-file-utils appstream dpkg-dev file
    # screenshots with a tray and a notification daemon
    trayer dunst x11-apps
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Builds the Debian package build/bandwatch_<version>_<arch>.deb (or in $BANDWATCH_BUILD_DIR):
# the bandwatch and bandwatch-cli programs, the portal simulator, the desktop file, the
# AppStream metainfo, the icon and the manual pages. Dependencies come from dpkg-shlibdeps.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BANDWATCH_BUILD_DIR:-$root/build}
BANDWATCH_BUILD_DIR=$build "$root/scripts/build.sh"
cd "$build"
rm -f bandwatch_*.deb
cpack -G DEB
ls "$build"/bandwatch_*.deb

#!/usr/bin/env bash
# CI's package check: validates the desktop file and the AppStream metainfo, builds the Debian
# package, installs it with apt-get and runs the installed bandwatch-cli. Installing needs root
# (CI runs as root); elsewhere it goes through sudo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BANDWATCH_BUILD_DIR:-$root/build}
app=$root/src/app/org.bandwatch.Bandwatch

desktop-file-validate "$app.desktop"
appstreamcli validate --no-net "$app.metainfo.xml"

BANDWATCH_BUILD_DIR=$build bash "$root/scripts/package.sh"
deb=$(ls "$build"/bandwatch_*.deb)
echo "== contents of $(basename "$deb")"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
dpkg-deb --contents "$deb" | awk '{print $6}'
for path in ./usr/bin/bandwatch ./usr/bin/bandwatch-cli \
            ./usr/share/applications/org.bandwatch.Bandwatch.desktop \
            ./usr/share/metainfo/org.bandwatch.Bandwatch.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.bandwatch.Bandwatch.svg \
            ./usr/share/man/man1/bandwatch.1.gz ./usr/share/man/man1/bandwatch-cli.1.gz; do
    dpkg-deb --contents "$deb" | awk '{print $6}' | grep -qx "$path" ||
        { echo "package-check: $path is not in the package" >&2; exit 1; }
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y -qq --no-install-recommends "$deb"
echo "== installed"
/usr/bin/bandwatch-cli --version
/usr/bin/bandwatch-cli plans

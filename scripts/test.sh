#!/usr/bin/env bash
# Builds everything and runs every test with CTest (offscreen, Qt WebEngine's sandbox off).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BANDWATCH_BUILD_DIR:-$root/build}
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"

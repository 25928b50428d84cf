#!/usr/bin/env bash
# Configures and builds Bandwatch into ./build (or $BANDWATCH_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BANDWATCH_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Lets checkouts in different folders share cached objects.
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
# BANDWATCH_BUILD_TARGETS (space-separated) builds only those targets, as the demo does.
targets=()
for t in ${BANDWATCH_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"

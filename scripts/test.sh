#!/usr/bin/env bash
# Builds everything and runs every test with CTest (offscreen, Qt WebEngine's sandbox off), then
# builds the window-free logic and its tests with AddressSanitizer and UBSan and runs them again:
# report, billing, chart arithmetic, portal walk and log reader, tab geometry, number box rules,
# command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BANDWATCH_BUILD_DIR:-$root/build}
BANDWATCH_BUILD_DIR=$build "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
(cd "$build" && ctest --output-on-failure -j "$(nproc)" "$@")

sanitize=(-DBANDWATCH_SANITIZE=ON -DBANDWATCH_BUILD_BENCH=OFF)
export BANDWATCH_BUILD_DIR="$build-sanitize"
BANDWATCH_BUILD_TARGETS=bw_common "$root/scripts/build.sh" "${sanitize[@]}"
# Every test that links only window-free libraries (label "logic", see cmake/BandwatchTesting.cmake).
logic_tests=$(cd "$BANDWATCH_BUILD_DIR" && ctest -N -L logic | awk '/Test +#/ {print $3}')
echo "Sanitizer run:" $logic_tests
BANDWATCH_BUILD_TARGETS="$logic_tests" "$root/scripts/build.sh" "${sanitize[@]}"
# Qt's own start-up allocations are never freed; leaks are not what this run looks for.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$BANDWATCH_BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" -L logic "$@"

#!/usr/bin/env bash
# Measures the idle memory of "bandwatch --tray" after a background check (bench/traymemory.cpp)
# under a private X server with a tray (trayer) and session bus.
#   bash bench/tray-memory.sh [build folder] [seconds idle, default 60]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
idle=${2:-60}
program="$build/bench/traymemory"
[ -x "$program" ] || { echo "build the traymemory target first" >&2; exit 1; }
if [ -z "${BANDWATCH_TRAYMEM_INNER:-}" ]; then
    export BANDWATCH_TRAYMEM_INNER=1
    # The web engine's sandbox cannot run as root (containers).
    [ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
    exec xvfb-run -a -s "-screen 0 1280x900x24" dbus-run-session -- bash "$0" "$build" "$idle"
fi
trayer --edge top --align right --widthtype request --height 30 >/dev/null 2>&1 &
trayer=$!
trap 'kill $trayer 2>/dev/null || true' EXIT
sleep 1
"$program" "$idle" 2> >(grep -v 'fd limit\|XDG_RUNTIME_DIR' >&2)

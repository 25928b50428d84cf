#!/usr/bin/env bash
# Builds Bandwatch, starts the demo self-care portal on a free loopback port and starts Bandwatch
# pointed at it. Sign in with user id "demo" and password "demo123" (see the README).
#
# The demo keeps its settings and cache files in the build folder (build/demo-home), apart from
# those of a real account. Closing Bandwatch stops the portal too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BANDWATCH_BUILD_DIR:-$root/build}

# The programs and the demo portal: the tests are not needed to try it.
BANDWATCH_BUILD_TARGETS="bandwatch bandwatch-cli bandwatch-portal-sim" "$root/scripts/build.sh"

sim="$build/tools/portal-sim/bandwatch-portal-sim"
app="$build/src/app/bandwatch"
for program in "$sim" "$app"; do
    if [ ! -x "$program" ]; then
        echo "demo: $program was not built" >&2
        exit 1
    fi
done

work=$(mktemp -d)
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The simulator picks a free port and prints "127.0.0.1:<port>" as its first line.
mkfifo "$work/address"
"$sim" --port 0 >"$work/address" &
sim_pid=$!
exec 3<"$work/address" # kept open: the simulator must never write into a closed pipe
address=""
if ! read -r -t 20 -u 3 address || [ -z "$address" ]; then
    echo "demo: the portal simulator did not start" >&2
    exit 1
fi

cat <<TEXT

  Demo portal: http://$address/
  In Bandwatch choose "$address" under "Selfcare Portal", then sign in with
      User ID   demo
      Password  demo123
      Plan type Limited Bandwidth
  tick "Enable Cache" and press "Check Bandwidth Usage".
  The command-line companion reads the demo's files with
      XDG_CONFIG_HOME=$build/demo-home/config XDG_DATA_HOME=$build/demo-home/data \
          $build/src/cli/bandwatch-cli months

TEXT

# The web engine's sandbox cannot run as root (containers, CI); a desktop user keeps it.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi

demo_home="$build/demo-home"
mkdir -p "$demo_home/config" "$demo_home/data"
BANDWATCH_PORTAL_HOSTS="$address" XDG_CONFIG_HOME="$demo_home/config" \
    XDG_DATA_HOME="$demo_home/data" "$app"

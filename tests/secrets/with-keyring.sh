#!/bin/sh
# Runs a command inside a private session bus that has an unlocked Secret Service keyring
# (gnome-keyring-daemon), in a temporary home that is removed afterwards. The keyring's
# password is "pw"; nothing of the user's own session or keyring is reachable from inside.
# With BW_KEYRING_STATE=hung no keyring daemon is started: the test program stands in for a
# Secret Service that never answers.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT INT TERM
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime"
chmod 700 "$home/runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL
# The daemon leaves with the bus when the session ends.
if [ "${BW_KEYRING_STATE:-}" = hung ]; then
    BW_KEYRING_TEST=hung dbus-run-session -- "$@"
else
    BW_KEYRING_TEST=keyring dbus-run-session -- sh -c 'printf pw | gnome-keyring-daemon \
        --unlock --components=secrets >/dev/null && exec "$@"' sh "$@"
fi

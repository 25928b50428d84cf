#!/usr/bin/env bash
# Takes the README's tray screenshots into docs/: the icon at its colours, its tooltip and
# menu, a notification, and the icon, tooltip and notification when the portal needs the person. Runs its own X server (Xvfb), session bus, tray (trayer) and
# notification daemon (dunst); needs a build with bandwatch-tray-screenshots.
#   bash tests/monitor/tray-screenshots.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
app="$build/tests/monitor/bandwatch-tray-screenshots"
docs="$root/docs"
[ -x "$app" ] || { echo "build bandwatch-tray-screenshots first" >&2; exit 1; }

if [ -z "${BANDWATCH_SHOTS_INNER:-}" ]; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 900x700x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true' EXIT
    sleep 1
    DISPLAY=$display BANDWATCH_SHOTS_INNER=1 dbus-run-session -- bash "$0" "$build" 2>&1 |
        grep -v 'fd limit' || true
    exit 0
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/dunstrc" <<'CONF'
[global]
    font = DejaVu Sans 10
    geometry = "380x5-12+44"
    width = 380
    origin = top-right
    offset = 12x44
    frame_width = 1
    frame_color = "#8a8a8a"
    padding = 10
    horizontal_padding = 12
    markup = full
    format = "<b>%s</b>\n%b"
    show_indicators = no
[urgency_normal]
    background = "#2b2b2b"
    foreground = "#f0f0f0"
    timeout = 0
CONF

# A plain desktop: a light background with the tray in a dark top bar.
convert -size 900x700 xc:'#dfe3e8' "$work/bg.png"
display -window root "$work/bg.png" 2>/dev/null &
pids+=($!)
sleep 1
trayer --edge top --align right --widthtype request --height 30 --heighttype pixel \
    --SetDockType true --SetPartialStrut true --transparent true --alpha 0 --tint 0x2b2b2b \
    --expand true --padding 6 --distance 0 >/dev/null 2>&1 &
pids+=($!)
sleep 1

shot() { import -window root -crop "$2" +repage "$docs/$1"; }
apps=()
start() {
    "$app" "$@" >/dev/null 2>&1 &
    pids+=($!)
    apps+=($!)
}

# Four states side by side: failed (grey), 62 % (green), 85 % (amber), 104 % (red).
start --percent 40 --failed
sleep 0.7
start --percent 62
sleep 0.7
start --percent 85
sleep 0.7
start --percent 104
sleep 2
shot tray-icons.png 260x40+640+0
mogrify -scale 200% "$docs/tray-icons.png"

# The tooltip of the amber icon.
xdotool mousemove 831 15
sleep 0.3
xdotool mousemove 832 15
sleep 3
shot tray-tooltip.png 560x150+340+0

# The menu (right click on the red icon) ...
xdotool mousemove 885 15 click 3
sleep 1.5
shot tray-menu.png 360x260+540+0
xdotool key Escape
sleep 0.5

# ... and a notification.
dunst -config "$work/dunstrc" >/dev/null 2>&1 &
pids+=($!)
sleep 1
start --percent 82 --notify
sleep 3
shot notification.png 460x160+440+0

# The settings dialog.
start --percent 82 --settings
sleep 2
id=$(xdotool search --name 'Tray and Alerts' | head -1)
import -window "$id" "$docs/tray-settings.png"

# The portal needs the person: that icon alone with its tooltip, then its notification; the two
# pictures one above the other.
xdotool key Escape
kill "${apps[@]}" 2>/dev/null || true
sleep 2
start --percent 62 --needs-you
sleep 2
xdotool mousemove 600 300
sleep 0.3
xdotool mousemove 884 15
sleep 0.3
xdotool mousemove 885 15
sleep 3
import -window root -crop 620x110+280+0 +repage "$work/needs-you-tip.png"
xdotool mousemove 600 300
kill "${apps[@]}" 2>/dev/null || true
dunstctl close-all
sleep 1
start --percent 62 --needs-you --notify
sleep 3
import -window root -crop 620x100+280+34 +repage "$work/needs-you-note.png"
convert "$work/needs-you-tip.png" "$work/needs-you-note.png" -append "$docs/tray-needs-you.png"

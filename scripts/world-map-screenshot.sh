#!/usr/bin/env bash
# Takes the screenshot of Yearsmith World after World > New World from Map…
# under a virtual X server (Xvfb with openbox): the small map of the tests,
# opened through the menu and its file dialog, its world made with the
# history catalogue, and a row of its first realm chosen, so that what the
# map says of it shows. Writes docs/screenshots/world-map.png.
#
# Usage: scripts/world-map-screenshot.sh [path/to/yearsmith-world]   (default: build/world/yearsmith-world)
# Needs: Xvfb, openbox, xdotool, scrot (scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/screenshot-desktop.sh
use_program build/world/yearsmith-world "${1:-}"
start_virtual_desktop 1200x800

cp tests/data/maps/small.map "$scratch/Aldoria.map"

XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name 'Yearsmith World' | head -n1)
xdotool windowactivate --sync "$window"
xdotool windowsize --sync "$window" 1180 760
sleep 0.5
# World > New World from Map…, then the file's name in the dialog.
xdotool key --window "$window" alt+w
sleep 0.3
xdotool key n
dialog=$(xdotool search --sync --onlyvisible --name 'Open' | head -n1)
xdotool windowactivate --sync "$dialog"
sleep 0.3
xdotool type --delay 5 "$scratch/Aldoria.map"
xdotool key Return
sleep 2
# The first row of the chronicle: what the map says of its realm shows.
xdotool windowactivate --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 700 520 click 1
sleep 1
scrot --overwrite --focused --border "$out/world-map.png"
echo "wrote $out/world-map.png"

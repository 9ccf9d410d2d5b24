#!/usr/bin/env bash
# Takes the screenshot of Yearsmith World under a virtual X server (Xvfb with
# openbox): a world of three realms with the history catalogue, made from a
# world file. Writes docs/screenshots/world-window.png.
#
# Usage: scripts/world-screenshot.sh [path/to/yearsmith-world]   (default: build/world/yearsmith-world)
# Needs: Xvfb, openbox, xdotool, scrot (scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/screenshot-desktop.sh
use_program build/world/yearsmith-world "${1:-}"
start_virtual_desktop 1200x800

cp docs/examples/middle-earth.toml "$scratch/"

XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=xcb "$program" "$scratch/middle-earth.toml" >/dev/null 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name 'middle-earth.toml - Yearsmith World' | head -n1)
xdotool windowactivate --sync "$window"
xdotool windowsize --sync "$window" 1180 760
sleep 1.5
scrot --overwrite --focused --border "$out/world-window.png"
echo "wrote $out/world-window.png"

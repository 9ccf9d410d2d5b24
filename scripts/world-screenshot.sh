#!/usr/bin/env bash
# Takes the screenshot of Yearsmith World under a virtual X server (Xvfb with
# openbox): a world of three realms with the history catalogue, made from a
# world file. Writes docs/screenshots/world-window.png.
#
# Usage: scripts/world-screenshot.sh [path/to/yearsmith-world]   (default: build/world/yearsmith-world)
# Needs: Xvfb, openbox, xdotool, scrot (scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/world/yearsmith-world}
out=docs/screenshots
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }
mkdir -p "$out"

source scripts/screenshot-desktop.sh
start_virtual_desktop 1200x800

cat > "$scratch/middle-earth.toml" <<'WORLD'
realms = ["Gondor", "Rohan", "Mordor"]
from = "-300"
to = "100"
increment = 30
seed = 42
catalogue = "history"
calendar = "three-ages"

[[pin]]
realm = "Rohan"
year = "-120"
text = "Founding of Edoras."
WORLD

XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=xcb "$program" "$scratch/middle-earth.toml" >/dev/null 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name 'middle-earth.toml - Yearsmith World' | head -n1)
xdotool windowactivate --sync "$window"
xdotool windowsize --sync "$window" 1180 760
sleep 1.5
scrot --overwrite --focused --border "$out/world-window.png"
echo "wrote $out/world-window.png"

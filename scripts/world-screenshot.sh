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
for tool in Xvfb openbox xdotool scrot; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
mkdir -p "$out"

pids=()
scratch=$(mktemp -d)
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1200x800x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$scratch/display")"
[ "$DISPLAY" != ":" ] || { echo "Xvfb did not start" >&2; exit 1; }

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done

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

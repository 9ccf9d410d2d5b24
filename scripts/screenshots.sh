#!/usr/bin/env bash
# Takes screenshots of both windows of the running program under a virtual X
# server (Xvfb with openbox): the input window with a kingdom typed in, and
# the document window with the chronicle it produced. Writes
# docs/screenshots/input-window.png and docs/screenshots/document-window.png.
#
# Usage: scripts/screenshots.sh [path/to/yearsmith]   (default: build/app/yearsmith)
# Needs: Xvfb, openbox, xdotool, scrot (scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/screenshot-desktop.sh
use_program build/app/yearsmith "${1:-}"
start_virtual_desktop 800x560

QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
pids+=($!)

input=$(xdotool search --sync --onlyvisible --name '^Input Data$' | head -n1)
document=$(xdotool search --sync --onlyvisible --name '^Document - Yearsmith$' | head -n1)

# The caret starts in the name box; Tab selects each box's text whole.
xdotool windowactivate --sync "$input"
sleep 0.3
xdotool type --delay 15 "Kingdom of Eldoria"
xdotool key Tab
xdotool type --delay 15 "1000"
xdotool key Tab
xdotool type --delay 15 "1250"
xdotool key Tab
xdotool type --delay 15 "20"
xdotool key Tab
sleep 0.3
scrot --overwrite --focused --border "$out/input-window.png"

xdotool key alt+g
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Input Data$' >/dev/null 2>&1 || break
  sleep 0.05
done
xdotool windowactivate --sync "$document"
sleep 0.3
scrot --overwrite --focused --border "$out/document-window.png"

echo "wrote $out/input-window.png and $out/document-window.png"

# Sourced by the screenshot scripts: checks for the tools they need, and
# gives them a virtual X server (Xvfb, on a display number it picks itself)
# with openbox, both ended when the script exits, with whatever the script
# started after them (added to `pids`), and a scratch folder that goes with
# them.
#
# Usage: source scripts/screenshot-desktop.sh; start_virtual_desktop WIDTHxHEIGHT
# Sets: DISPLAY, scratch (a folder of its own), pids.
# Or, for a script that shows one program: use_program DEFAULT [PROGRAM]
# (sets program and out, the folder of pictures) before starting the desktop.
for tool in Xvfb openbox xdotool xprop scrot; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done
pids=()
scratch=$(mktemp -d)
end_virtual_desktop() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap end_virtual_desktop EXIT

start_virtual_desktop() {
  # -noreset: a server that resets when its last client leaves drops a
  # window manager that connects at that moment.
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$scratch/display" 2>/dev/null &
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
}

use_program() {
  program=${2:-$1}
  out=docs/screenshots
  [ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }
  mkdir -p "$out"
}

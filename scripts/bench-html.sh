#!/usr/bin/env bash
# Times headless chromium rendering yearsmith-chronicle's html pages against
# an empty page, in the same run: the largest one-realm chronicle (18,243
# lines) and 50 realms over 2,000 years. Each render is one launch of chromium
# with a fresh profile that takes a screenshot; the figure is the median of
# RUNS launches (default 5), and the goal is at most 2.5 times the empty page.
# Usage: scripts/bench-html.sh [PATH-TO-yearsmith-chronicle]
#        (default: build-release/cli/yearsmith-chronicle, built when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build-release/cli/yearsmith-chronicle}
runs=${RUNS:-5}
if [ ! -x "$program" ]; then
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DYEARSMITH_BUILD_TESTS=OFF
  cmake --build build-release -j "$(nproc)" --target yearsmith-chronicle
fi
chromium=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$chromium" ]; then
  echo "chromium is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>Empty</title></head><body></body></html>\n' \
  > "$work/empty.html"
"$program" --from -10000 --to 8241 --increment 1 --seed 1 --format html -o "$work/one-realm.html"
realms=()
for i in $(seq 1 50); do realms+=(--realm "Realm $i"); done
"$program" "${realms[@]}" --from -1000 --to 999 --seed 1 --format html -o "$work/fifty-realms.html"

# Milliseconds of one launch that renders the page and takes its screenshot.
render() {
  local profile start end
  profile=$(mktemp -d "$work/profile.XXXXXX")
  start=$(date +%s%N)
  "$chromium" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --window-size=1200,800 --screenshot="$work/shot.png" \
    "file://$work/$1" > /dev/null 2>&1
  end=$(date +%s%N)
  rm -rf "$profile"
  echo $(((end - start) / 1000000))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A times
pages=(empty.html one-realm.html fifty-realms.html)
# The pages take turns, so that a busy moment of the machine falls on all.
for _ in $(seq 1 "$runs"); do
  for page in "${pages[@]}"; do times[$page]+="$(render "$page") "; done
done
empty=$(median ${times[empty.html]})
echo "chromium, median of $runs launches: empty page $empty ms"
for page in one-realm.html fifty-realms.html; do
  ms=$(median ${times[$page]})
  lines=$(grep -c '<tr class=' "$work/$page")
  awk -v page="$page" -v ms="$ms" -v empty="$empty" -v lines="$lines" 'BEGIN {
    printf "%s (%d lines): %d ms, ratio %.2f to the empty page (goal at most 2.5)\n", page, lines, ms, ms / empty }'
done

#!/usr/bin/env bash
# Takes the screenshots of yearsmith-chronicle's html page in Debian's
# chromium, driven through the DevTools protocol (tests/page/probe.js): on a
# wide screen, on a phone (420 px), in the dark scheme and printed (the first
# page of the PDF, through pdftoppm), and a history whose realms fall and rise.
# Writes docs/screenshots/chronicle-html*.png.
#
# Usage: scripts/page-screenshots.sh [path/to/yearsmith-chronicle]
#        (default: build/cli/yearsmith-chronicle)
# Needs: chromium, node with tests/page's puppeteer-core, pdftoppm
# (scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/cli/yearsmith-chronicle}
out=docs/screenshots
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }
[ -d tests/page/node_modules/puppeteer-core ] || { echo "puppeteer-core is missing: run scripts/install-deps.sh" >&2; exit 1; }
command -v pdftoppm >/dev/null || { echo "pdftoppm is missing: run scripts/install-deps.sh" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

world=(--from -300 --to 100 --increment 30 --seed 42 --realm Gondor --realm Rohan --realm Mordor
       --pin "Rohan@-120:Founding of Edoras.")
meet=(--from -300 --to 100 --increment 12 --seed 7 --catalogue world --realm Gondor --realm Rohan --realm Mordor
      --realm "The Free Cities of the Western Shore")
history=(--from -100 --to 100 --increment 8 --seed 3 --catalogue history --realm Gondor --realm Rohan
         --realm Mordor)
"$program" "${world[@]}" --format html -o "$work/world.html"
"$program" "${history[@]}" --format html -o "$work/history.html"
"$program" "${meet[@]}" --format html -o "$work/meet.html"

cat > "$work/jobs.json" <<JOBS
[
 {"page": "$work/world.html", "width": 1100, "height": 560, "shot": "$out/chronicle-html.png"},
 {"page": "$work/meet.html", "width": 1920, "height": 1000, "shot": "$out/chronicle-html-wide.png"},
 {"page": "$work/meet.html", "width": 420, "height": 900, "shot": "$out/chronicle-html-phone.png"},
 {"page": "$work/meet.html", "width": 1280, "height": 800, "scheme": "dark", "shot": "$out/chronicle-html-dark.png"},
 {"page": "$work/meet.html", "width": 794, "height": 1123, "media": "print", "pdf": "$work/print.pdf"},
 {"page": "$work/history.html", "width": 1100, "height": 620, "shot": "$out/chronicle-html-history.png"}
]
JOBS
node tests/page/probe.js "$work/jobs.json" > /dev/null
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$work/print.pdf" "$out/chronicle-html-print"
echo "wrote $out/chronicle-html.png, -wide, -phone, -dark, -print and -history"

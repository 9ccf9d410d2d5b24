#!/usr/bin/env bash
# Makes every picture of the README from the current build: the desktop
# program's two windows (scripts/screenshots.sh), Yearsmith World with a made
# world and its timeline (scripts/world-screenshot.sh) and after opening a map
# (scripts/world-map-screenshot.sh), and the companion's html
# page (scripts/page-screenshots.sh). Writes docs/screenshots/*.png.
#
# Usage: scripts/readme-pictures.sh [BUILD-FOLDER]   (default: build)
# Needs what those scripts need (scripts/install-deps.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/screenshots.sh "$build/app/yearsmith"
scripts/world-screenshot.sh "$build/world/yearsmith-world"
scripts/world-map-screenshot.sh "$build/world/yearsmith-world"
scripts/page-screenshots.sh "$build/cli/yearsmith-chronicle"

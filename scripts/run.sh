#!/usr/bin/env bash
# Installs what building and running need, builds Yearsmith, Yearsmith World
# and yearsmith-chronicle, and starts Yearsmith.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DYEARSMITH_BUILD_TESTS=OFF -DYEARSMITH_BUILD_BENCHMARKS=OFF
cmake --build build --target yearsmith yearsmith-world yearsmith-chronicle
exec build/app/yearsmith

#!/usr/bin/env bash
# Installs what is needed, builds Yearsmith and its companion
# yearsmith-chronicle, and starts Yearsmith.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DYEARSMITH_BUILD_TESTS=OFF -DYEARSMITH_BUILD_BENCHMARKS=OFF
cmake --build build --target yearsmith yearsmith-chronicle
exec build/app/yearsmith

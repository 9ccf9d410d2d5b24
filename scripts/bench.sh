#!/usr/bin/env bash
# Builds an optimised Yearsmith and runs every benchmark in bench/. Each one
# measures its own baseline in the same run and prints the ratio.
# Usage: scripts/bench.sh [NAME ...]   (default: all; NAME as in bench/NAME_bench.cpp)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DYEARSMITH_BUILD_TESTS=OFF
cmake --build build-release -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in bench/*_bench.cpp; do names+=("$(basename "$f" _bench.cpp)"); done
fi
for name in "${names[@]}"; do
  echo "== $name"
  "build-release/bench/${name}_bench" --benchmark_color=false
done

#!/usr/bin/env bash
# Installs what is needed, builds Yearsmith with its tests and runs every test
# headless: the ordinary build, the installed tree and the Debian package,
# then the whole suite again built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzz target for a bounded time.
# Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
fuzz_seconds=${YEARSMITH_FUZZ_SECONDS:-12}

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYEARSMITH_BUILD_TESTS=ON -DYEARSMITH_BUILD_BENCHMARKS=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs" --timeout 300

echo "== installed tree and Debian package"
scripts/check-package.sh build

echo "== sanitizers (ASan + UBSan) and fuzzing"
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DYEARSMITH_SANITIZE=ON -DYEARSMITH_BUILD_FUZZERS=ON -DYEARSMITH_BUILD_TESTS=ON -DYEARSMITH_BUILD_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
# The page's browser tests are left out here: chromium does their work, and
# the companion's html writer runs under the sanitizers in the other tests. So
# are the whole-world checks of every view against the engine's facts (and of
# the window's index of lanes against a plain filter): the
# writers, the store and the page they compare run under the sanitizers in
# their own tests, and the ordinary pass above checks that they agree.
ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$jobs" --timeout 600 -LE 'browser|whole-world'
# Crash files and the fuzzers' working corpora go to a scratch folder, never
# into the work tree; a failing fuzzer's whole report is shown.
fuzz_scratch=$(mktemp -d "${TMPDIR:-/tmp}/yearsmith-fuzz.XXXXXX")
echo "fuzzing scratch folder (crash files land here): $fuzz_scratch"
for fuzzer in build-sanitize/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  corpus="$fuzz_scratch/$name-corpus"
  log="$fuzz_scratch/$name.log"
  mkdir -p "$corpus"
  # Catalogue reading starts from the shipped catalogues and the refused ones,
  # and tries files far longer than libFuzzer's default of 4 KB: nesting
  # that would overflow the parser's stack takes tens of kilobytes.
  options=()
  if [ "$name" = catalogue_fuzz ]; then
    cp data/catalogues/*.toml tests/data/catalogues/*.toml "$corpus"/ 2>/dev/null || true
    options=(-max_len=131072)
  fi
  echo "-- $name for ${fuzz_seconds}s"
  if "$fuzzer" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
       "${options[@]}" -artifact_prefix="$fuzz_scratch/$name-" "$corpus" >"$log" 2>&1; then
    tail -n 12 "$log"
  else
    cat "$log"
    echo "$name failed; its report is above and its crash files are in $fuzz_scratch"
    exit 1
  fi
  rm -rf "$corpus"
done
echo "== all passed"

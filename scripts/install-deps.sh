#!/usr/bin/env bash
# Installs what building and running Yearsmith needs on Debian 12 or Ubuntu
# (22.04 or later), through sudo when not run as root; with "test" (what
# scripts/test.sh gives), also what its tests, benchmarks and fuzzers need.
#   scripts/install-deps.sh [run|test]      (default: test)
set -euo pipefail
need=${1:-test}

run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev fonts-dejavu-core libtomlplusplus-dev
)
test_packages=(
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-dev
  xvfb xauth openbox dbus at-spi2-core python3-pyatspi xdotool xclip x11-utils scrot
  poppler-utils python3 chromium nodejs
  python3-yaml python3-markdown-it
  desktop-file-utils appstream libxml2-utils dpkg-dev file
)
packages=("${run_packages[@]}")
if [ "$need" = test ]; then packages+=("${test_packages[@]}"); fi

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$need" != test ]; then exit 0; fi

# npm comes with some builds of nodejs and is a package of its own in Debian.
if ! command -v npm >/dev/null; then
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm
fi

# puppeteer-core, at the version pinned in tests/page/package-lock.json, for the
# page tests that drive Debian's chromium (it downloads no browser).
page_tests="$(dirname "$0")/../tests/page"
installed=$(cd "$page_tests" && node -p "try { require('./node_modules/puppeteer-core/package.json').version } catch (e) { '' }")
pinned=$(cd "$page_tests" && node -p "require('./package.json').dependencies['puppeteer-core']")
if [ "$installed" != "$pinned" ]; then
  (cd "$page_tests" && npm ci --no-audit --no-fund --loglevel=error)
fi

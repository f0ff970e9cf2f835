#!/usr/bin/env bash
# Runs the page's results-file benchmark (bench/page_results.py): builds the
# native program in the build directory given, the page in build-web and
# puppeteer-core from its lock file, then prints the ratios.
# Usage: bench/page_results.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target quendrilvasteum >/dev/null
./web/build.sh quendrilvasteum
if [ ! -d build-web/npm/node_modules/puppeteer-core ]; then
    mkdir -p build-web/npm
    cp tests/web/package.json tests/web/package-lock.json build-web/npm/
    (cd build-web/npm && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
fi
exec python3 bench/page_results.py "$build"

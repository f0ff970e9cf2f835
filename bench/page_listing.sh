#!/usr/bin/env bash
# Runs the page's benchmark (bench/page_listing.py): builds the native side
# in the build directory given, the page in build-web and puppeteer-core from
# its lock file, then prints the ratios.
# Usage: bench/page_listing.sh [build directory, default build-bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -DQUENDRILVASTEUM_BENCH=ON >/dev/null
cmake --build "$build" --target page_listing_bench >/dev/null
./web/build.sh quendrilvasteum
if [ ! -d build-web/npm/node_modules/puppeteer-core ]; then
    mkdir -p build-web/npm
    cp tests/web/package.json tests/web/package-lock.json build-web/npm/
    (cd build-web/npm && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund >/dev/null)
fi
exec python3 bench/page_listing.py "$build"

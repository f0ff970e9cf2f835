#!/usr/bin/env bash
# Runs the screen lines benchmark: the listing with the count 32767 into the
# in-memory display beside a direct write of the same texts. Prints the ratio.
# Usage: bench/screen_lines.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target screen_lines_bench >/dev/null
exec "$build/screen_lines_bench"

#!/usr/bin/env bash
# Runs the line editor benchmark: the bytes a paste of 255 characters and a
# key in the middle of a long line send the terminal, against the glyphs and
# the tail they show. Prints the figures and the ratios.
# Usage: bench/editor_paste.sh [build directory, default build-bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -DQUENDRILVASTEUM_BENCH=ON >/dev/null
cmake --build "$build" --target editor_paste_bench >/dev/null
exec "$build/editor_paste_bench"

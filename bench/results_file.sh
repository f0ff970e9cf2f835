#!/usr/bin/env bash
# Runs the results-file benchmark: a run of 32,767 lines on drive C beside a
# plain loop with the same system calls per line, and the cost of a line on a
# 1 GB file against an empty one. Prints the ratios.
# Usage: bench/results_file.sh [build directory, default build-bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -DQUENDRILVASTEUM_BENCH=ON >/dev/null
cmake --build "$build" --target results_file_bench >/dev/null
exec "$build/results_file_bench"

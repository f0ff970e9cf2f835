#!/usr/bin/env bash
# Runs the screen lines benchmark, the listing with the count 32767:
#  - into the in-memory display beside a direct write of the same texts;
#  - through the terminal renderer into a pseudo-terminal beside cat writing
#    the listing's text (one phrase and CR LF per line) into the same kind of
#    pseudo-terminal; the best of several runs of each, alternated.
# Prints the ratios.
# Usage: bench/screen_lines.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=21
cmake --build "$build" --target screen_lines_bench >/dev/null
bench="$build/screen_lines_bench"
"$bench"

text=$(mktemp)
trap 'rm -f "$text"' EXIT
"$bench" text "$text"
listing=()
baseline=()
for ((run = 0; run < runs; run++)); do
    listing+=("$("$bench" pty-listing)")
    baseline+=("$("$bench" pty-command cat "$text")")
done
best() { printf '%s\n' "$@" | sort -g | head -n 1; }
awk -v listing="$(best "${listing[@]}")" -v cat="$(best "${baseline[@]}")" -v bytes="$(stat -c %s "$text")" \
    -v runs="$runs" 'BEGIN {
        ratio = listing / cat
        printf "into a pseudo-terminal (best of %d): the listing %.2f ms, cat of its text (%d bytes) %.2f ms\n",
            runs, listing * 1e3, bytes, cat * 1e3
        printf "into a pseudo-terminal: ratio %.2f (target <= 1.50): %s\n", ratio, ratio <= 1.5 ? "within" : "OVER"
    }'

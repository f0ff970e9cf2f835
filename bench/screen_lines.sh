#!/usr/bin/env bash
# Runs the screen lines benchmark, the listing with the count 32767:
#  - into the in-memory display beside a direct write of the same texts;
#  - through the terminal renderer into a pseudo-terminal beside cat writing
#    the same bytes (those the listing sends the terminal) into the same kind
#    of pseudo-terminal, and for comparison beside cat of the bare text (one
#    phrase and CR LF per line); the best of several runs of each, alternated.
# Prints the ratios.
# Usage: bench/screen_lines.sh [build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=21
cmake --build "$build" --target screen_lines_bench >/dev/null
bench="$build/screen_lines_bench"
"$bench"

sent=$(mktemp)
text=$(mktemp)
trap 'rm -f "$sent" "$text"' EXIT
"$bench" emit "$sent"
"$bench" text "$text"
listing=()
baseline=()
plain=()
for ((run = 0; run < runs; run++)); do
    listing+=("$("$bench" pty-listing)")
    baseline+=("$("$bench" pty-command cat "$sent")")
    plain+=("$("$bench" pty-command cat "$text")")
done
best() { printf '%s\n' "$@" | sort -g | head -n 1; }
awk -v listing="$(best "${listing[@]}")" -v cat="$(best "${baseline[@]}")" -v plain="$(best "${plain[@]}")" \
    -v bytes="$(stat -c %s "$sent")" -v textBytes="$(stat -c %s "$text")" -v runs="$runs" 'BEGIN {
        ratio = listing / cat
        printf "into a pseudo-terminal (best of %d): the listing %.2f ms, cat of the same %d bytes %.2f ms\n",
            runs, listing * 1e3, bytes, cat * 1e3
        printf "into a pseudo-terminal: ratio %.2f (target <= 1.50): %s\n", ratio, ratio <= 1.5 ? "within" : "OVER"
        printf "  for comparison, cat of the bare text (%d bytes, no colours): %.2f ms, ratio %.2f\n",
            textBytes, plain * 1e3, listing / plain
    }'

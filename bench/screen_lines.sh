#!/usr/bin/env bash
# Runs the screen lines benchmark, the listing with the count 32767:
#  - into the in-memory display beside a direct write of the same texts;
#  - through the terminal renderer into a pseudo-terminal beside cat writing
#    the same bytes (those the listing sends the terminal) into the same kind
#    of pseudo-terminal, and for comparison beside cat of the bare text (one
#    phrase and CR LF per line). The listing and the two cats take turns,
#    round after round, inside one benchmark process, each run after the same
#    untimed listing into a byte counter (a processor that has been waiting
#    computes far slower at first on this kind of machine); the best of each
#    counts.
#  - for comparison, the listing and cat of the same bytes each in a process
#    of its own, a run a process, without that; the best of each;
#  - the listing into a byte counter alone (the computing);
#  - the listing's bytes under the terminal types screen, screen-256color,
#    tmux-256color and xterm-256color against the least bytes (the text, CR LF
#    and a 5-byte colour change where the colour changes).
# Prints the ratios.
# Usage: bench/screen_lines.sh [build directory, default build-bench]
# SCREEN_LINES_ROUNDS sets the rounds taken in turn (default 61).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -DQUENDRILVASTEUM_BENCH=ON >/dev/null
rounds=${SCREEN_LINES_ROUNDS:-61}
processes=11
cmake --build "$build" --target screen_lines_bench >/dev/null
bench="$build/screen_lines_bench"
"$bench"
"$bench" bytes

sent=$(mktemp)
text=$(mktemp)
trap 'rm -f "$sent" "$text"' EXIT
"$bench" emit "$sent"
"$bench" text "$text"
alternated=$("$bench" pty-alternated "$rounds" "$sent" "$text")
read -r listing cat plain <<<"$alternated"

alone=()
catAlone=()
for ((run = 0; run < processes; run++)); do
    alone+=("$("$bench" pty-listing)")
    catAlone+=("$("$bench" pty-command cat "$sent")")
done
counted=$("$bench" counted 21)
best() { printf '%s\n' "$@" | sort -g | head -n 1; }
awk -v listing="$listing" -v cat="$cat" -v plain="$plain" -v rounds="$rounds" -v counted="$counted" \
    -v alone="$(best "${alone[@]}")" -v catAlone="$(best "${catAlone[@]}")" -v processes="$processes" \
    -v bytes="$(stat -c %s "$sent")" -v textBytes="$(stat -c %s "$text")" 'BEGIN {
        ratio = listing / cat
        printf "into a pseudo-terminal (best of %d rounds in turn): the listing %.2f ms, cat of the same %d bytes %.2f ms\n",
            rounds, listing * 1e3, bytes, cat * 1e3
        printf "into a pseudo-terminal: ratio %.2f (target <= 1.50): %s\n", ratio, ratio <= 1.5 ? "within" : "OVER"
        printf "  for comparison, cat of the bare text (%d bytes, no colours): %.2f ms, ratio %.2f\n",
            textBytes, plain * 1e3, listing / plain
        printf "  for comparison, a process a run (best of %d): the listing %.2f ms, cat %.2f ms, ratio %.2f\n",
            processes, alone * 1e3, catAlone * 1e3, alone / catAlone
        printf "  the listing into a byte counter: %.2f ms\n", counted * 1e3
    }'

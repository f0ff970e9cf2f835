#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo, the program's own build, in
# build-bench) and runs every benchmark script in bench/ (*.sh and *.py, this
# one excepted), each given the build directory. Prints each script's lines,
# and at the end the lines with the ratios again, together.
# Usage: bench/run_all.sh [build directory, default build-bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENDRILVASTEUM_TESTS=OFF -DQUENDRILVASTEUM_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

summary=()
status=0
for script in bench/*.sh bench/*.py; do
    [ "$(basename "$script")" = "run_all.sh" ] && continue
    [ -e "$script" ] || continue
    # A script with a .sh of the same name beside it is run by that one.
    case "$script" in *.py) [ -e "${script%.py}.sh" ] && continue ;; esac
    echo "== $script"
    if ! output=$("$script" "$build" 2>&1); then
        echo "$output"
        echo "$script failed" >&2
        status=1
        continue
    fi
    echo "$output"
    while IFS= read -r line; do
        case "$line" in *ratio*) summary+=("$(basename "$script"): $line") ;; esac
    done <<<"$output"
done

echo "== ratios"
printf '%s\n' "${summary[@]}"
exit "$status"
